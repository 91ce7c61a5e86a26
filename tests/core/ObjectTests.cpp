/*
 * Tests the core object model: identity equality and refused assignment on the base object, value
 * equality, hashing and same-class assignment on the integer, string and GUID wrappers, the ELF
 * hash, the GUID text form, the class registry and the one-instance guard. Value cases are built
 * from factories, so every check gets freshly made objects. The registry and wait-cursor tests use
 * process-wide instances reached through ClassRegistry() and WaitCursor(). Registrations made by
 * one test therefore stay for later ones, which is why counts are compared against a value taken
 * at the start of the test.
 */
#include "Tracked.h"

#include "core/TolvaneClassRegistry.h"
#include "core/TolvaneLists.h"
#include "core/TolvaneWaitCursor.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Differs from OtherGuid only in the last byte of its array, so equality has to compare the whole
// value down to that final element.
const TGuid SampleGuid{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
const TGuid OtherGuid{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEE}};

// The base object compares by address: it equals itself but not another instance or nullptr, and
// two instances get different hash codes.
TEST(CoreObject, EqualsIsIdentityAndAssignIsRefused) {
    const TTolvaneObject a;
    const TTolvaneObject b;
    EXPECT_TRUE(a.Equals(&a));
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_NE(a.HashCode(), b.HashCode()) << "neighbours in memory hash apart";

    TTolvaneObject target;
    // A try/catch is used instead of EXPECT_THROW so the message text can be checked as well as
    // the type; reaching FAIL means Assign returned normally.
    try {
        target.Assign(&a);
        FAIL() << "Assign of the object base must be refused";
    } catch (const ETolvaneAssignError& error) {
        EXPECT_STREQ(error.what(), "Inhaltszweisung wird nicht unterstützt.");
    }
}

TEST(CoreValueObjects, EqualityIsByClassAndValue) {
    // Each side is a factory rather than an object, so objects of different classes fit into one
    // array and every case builds its own instances.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TTolvaneObject>()> a;
        std::function<std::unique_ptr<TTolvaneObject>()> b;
        bool equal;
    };
    // The helpers are curried: the outer lambda takes the value and returns a factory that
    // captures it by copy.
    auto integer = [](int v) { return [v] { return std::make_unique<TTolvaneInteger>(v); }; };
    auto text = [](const char* v) { return [v] { return std::make_unique<TTolvaneString>(v); }; };
    auto guid = [](TGuid v) { return [v] { return std::make_unique<TTolvaneGuid>(v); }; };
    const Case cases[] = {
        {"same integer", integer(5), integer(5), true},
        {"other integer", integer(5), integer(6), false},
        {"integer and its text", integer(5), text("5"), false},
        {"same text", text("Mathematik"), text("Mathematik"), true},
        {"text of other case", text("Mathematik"), text("mathematik"), false},
        {"empty texts", text(""), text(""), true},
        {"same GUID", guid(SampleGuid), guid(SampleGuid), true},
        {"other GUID", guid(SampleGuid), guid(OtherGuid), false},
        {"zero GUID and zero integer", guid(TGuid{}), integer(0), false},
    };
    // Each pair is checked in both directions, so Equals must be symmetric, also across classes,
    // where 5 and "5" must not match either way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = c.a();
        const auto b = c.b();
        EXPECT_EQ(a->Equals(b.get()), c.equal);
        EXPECT_EQ(b->Equals(a.get()), c.equal);
        EXPECT_FALSE(a->Equals(nullptr));
        // Hash codes are compared only for equal pairs, because unequal values may share a hash.
        if (c.equal) {
            EXPECT_EQ(a->HashCode(), b->HashCode());
        }
    }
}

TEST(CoreValueObjects, HashCodes) {
    // An integer hashes to its own value, negatives included, and a string to the ELF hash of its
    // text: for "AB", 65 shifted left four bits is 1040, plus 66 gives 1106.
    EXPECT_EQ(TTolvaneInteger(-7).HashCode(), -7);
    EXPECT_EQ(TTolvaneString("AB").HashCode(), 1106);
    // The ELF hash of "{01234567-89AB-CDEF-0123-456789ABCDEF}".
    EXPECT_EQ(TTolvaneGuid(SampleGuid).HashCode(), 220733645);
}

// Assign copies Value from an object of the same class; integer, string and GUID are each checked.
TEST(CoreValueObjects, AssignCopiesFromTheSameClassOnly) {
    TTolvaneInteger integer(1);
    const TTolvaneInteger seven(7);
    integer.Assign(&seven);
    EXPECT_EQ(integer.Value, 7);

    TTolvaneString text("alt");
    const TTolvaneString neu("neu");
    text.Assign(&neu);
    EXPECT_EQ(text.Value, "neu");

    TTolvaneGuid guid;
    const TTolvaneGuid sample(SampleGuid);
    guid.Assign(&sample);
    EXPECT_EQ(guid.Value, SampleGuid);

    // Both failures throw, from another class and from nullptr, and the check after them shows the
    // target keeps the value it had.
    EXPECT_THROW(integer.Assign(&neu), ETolvaneAssignError);
    EXPECT_THROW(text.Assign(nullptr), ETolvaneAssignError);
    EXPECT_EQ(integer.Value, 7);
}

// Each step shifts the hash left four bits and adds the next byte read as unsigned, so "A" gives
// 65 and "AB" gives 65 × 16 + 66 = 1106.
TEST(CoreELFHash, KnownValues) {
    const struct {
        std::string_view text;
        std::int32_t hash;
    } cases[] = {
        {"", 0},
        {"A", 65},
        {"\xFF", 255}, // a one-byte string hashes to its byte, read unsigned
        {"AB", 1106},
        {"TTolvaneArrayList", 78716420},                       // long enough to fold the high nibble back in
        {"ÄÖÜäöüß Notenübersicht", 180747860},                 // UTF-8 bytes above 127
        {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 1114095}, // folds from the eighth byte on
    };
    for (const auto& c : cases) {
        // The trace labels a failure with the text of its case, since every case reports from the
        // same line.
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(TTolvaneELFHash::Hash(c.text), c.hash);
    }
}

// GuidToString writes braces, groups of 8-4-4-4-12 digits and upper-case hex; StringToGuid accepts
// hex letters in either case.
TEST(CoreGuid, RegistryTextForm) {
    EXPECT_EQ(GuidToString(SampleGuid), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(GuidToString(TGuid{}), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(StringToGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}"), SampleGuid);
    EXPECT_EQ(StringToGuid("{01234567-89ab-cdef-0123-456789abcdef}"), SampleGuid);
}

// Every malformed text must throw ETolvaneConvertError with a message quoting the input exactly;
// ADD_FAILURE is used instead of FAIL so the loop goes on to the remaining cases.
TEST(CoreGuid, MalformedTextIsRefused) {
    const char* cases[] = {
        "",
        "01234567-89AB-CDEF-0123-456789ABCDEF",    // no braces
        "{01234567-89AB-CDEF-0123-456789ABCDE}",   // a digit short
        "{01234567-89AB-CDEF-0123-456789ABCDEF0}", // a digit too many
        "{0123456789AB-CDEF-0123-456789ABCDEF-}",  // hyphen out of place
        "{01234567-89AB-CDEF-0123+456789ABCDEF}",  // last hyphen missing
        "{01234567-89AB-CDEF-0123-456789ABCDEG}",  // not a hexadecimal digit
        "{01234567-89AB-CDEF-01 3-456789ABCDEF}",  // blank inside
        " {01234567-89AB-CDEF-0123-456789ABCDEF}", // blank before
        "(01234567-89AB-CDEF-0123-456789ABCDEF)",  // other brackets
        "{+1234567-89AB-CDEF-0123-456789ABCDEF}",  // sign
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            StringToGuid(text);
            ADD_FAILURE() << "accepted";
        } catch (const ETolvaneConvertError& error) {
            EXPECT_EQ(error.Message(), "\"" + std::string(text) + "\" ist keine gültige GUID.");
        }
    }
}

// FindClass looks a class up by exact name, and Create returns a new object as TTolvaneObject, so
// dynamic_cast checks that its class is the one named.
TEST(CoreClassRegistry, KnowsTheLibraryClassesAndCreatesTheirObjects) {
    const struct {
        std::string_view name;
        std::function<bool(const TTolvaneObject*)> isOfClass;
    } cases[] = {
        {"TTolvaneArrayList", [](auto* o) { return dynamic_cast<const TTolvaneArrayList*>(o) != nullptr; }},
        {"TTolvaneLinkedList", [](auto* o) { return dynamic_cast<const TTolvaneLinkedList*>(o) != nullptr; }},
        {"TTolvaneHashMap", [](auto* o) { return dynamic_cast<const TTolvaneHashMap*>(o) != nullptr; }},
        {"TTolvaneInteger", [](auto* o) { return dynamic_cast<const TTolvaneInteger*>(o) != nullptr; }},
        {"TTolvaneString", [](auto* o) { return dynamic_cast<const TTolvaneString*>(o) != nullptr; }},
        {"TTolvaneGuid", [](auto* o) { return dynamic_cast<const TTolvaneGuid*>(o) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const TTolvaneClass* reference = ClassRegistry().FindClass(c.name);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->Name, c.name);
        const auto object = reference->Create();
        EXPECT_TRUE(c.isOfClass(object.get()));
    }
    // The lookup is case-sensitive, and the base TTolvaneObject is not registered.
    EXPECT_EQ(ClassRegistry().FindClass("ttolvanestring"), nullptr);
    EXPECT_EQ(ClassRegistry().FindClass("TTolvaneObject"), nullptr);
}

// Registered under a name of its own by the test below.
class TRegisteredSample : public TTolvaneInteger {
public:
    static constexpr std::string_view StaticClassName = "TRegisteredSample";
};

// Count is read first because the registry is shared with the other tests; registering one class
// twice adds one entry, and FindClass hands back the very TTolvaneClass that TolvaneClassOf
// returns.
TEST(CoreClassRegistry, RegisterKeepsTheFirstClassOfAName) {
    const std::int32_t before = ClassRegistry().Count();
    ClassRegistry().Register(TolvaneClassOf<TRegisteredSample>());
    ClassRegistry().Register(TolvaneClassOf<TRegisteredSample>());
    EXPECT_EQ(ClassRegistry().Count(), before + 1);
    EXPECT_EQ(ClassRegistry().FindClass("TRegisteredSample"), &TolvaneClassOf<TRegisteredSample>());

    // Another class under a taken name does not replace the registered one.
    static const TTolvaneClass impostor{"TTolvaneInteger", [] { return std::unique_ptr<TTolvaneObject>(); }};
    // Registering under a taken name is ignored without an exception: the first class stays and
    // the count does not change.
    ClassRegistry().Register(impostor);
    EXPECT_EQ(ClassRegistry().FindClass("TTolvaneInteger"), &TolvaneClassOf<TTolvaneInteger>());
    EXPECT_EQ(ClassRegistry().Count(), before + 1);
}

// The first instance is made through the accessor, so a second one constructed directly must throw
// with a message that names the class.
TEST(CoreSingletons, SecondInstanceIsRefusedWithTheClassName) {
    const struct {
        const char* name;
        std::function<void()> makeFirst;
        std::function<void()> makeSecond;
    } cases[] = {
        {"TTolvaneClassRegistry", [] { ClassRegistry(); }, [] { TTolvaneClassRegistry second; }},
        {"TTolvaneWaitCursor", [] { WaitCursor(); }, [] { TTolvaneWaitCursor second; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes sure the shared instance exists even when no earlier test has touched it.
        c.makeFirst();
        try {
            c.makeSecond();
            ADD_FAILURE() << "second instance allowed";
        } catch (const ETolvaneSingletonError& error) {
            EXPECT_EQ(error.Message(),
                      "Eine zweite Instanz der Klasse \"" + std::string(c.name) + "\" ist nicht erlaubt.");
        }
        // The refused construction must not release the first instance's claim.
        EXPECT_THROW(c.makeSecond(), ETolvaneSingletonError);
    }
}

// Allows one instance, as the registry and the wait cursor do, but may be destroyed within a test.
class TOnlyOne : private TTolvaneSingleInstance<TOnlyOne> {
public:
    static constexpr std::string_view StaticClassName = "TOnlyOne";
};

// Unlike the shared instances, TOnlyOne lives in a scope, so its destructor must give up the
// claim: after the inner block a new instance is accepted and then claims in its turn.
TEST(CoreSingletons, AnotherInstanceIsAllowedOnceTheFirstIsGone) {
    {
        const TOnlyOne first;
        // TOnlyOne() builds a temporary, which is refused while first still exists.
        EXPECT_THROW(TOnlyOne(), ETolvaneSingletonError);
    }
    const TOnlyOne again;
    EXPECT_THROW(TOnlyOne(), ETolvaneSingletonError);
}

} // namespace
