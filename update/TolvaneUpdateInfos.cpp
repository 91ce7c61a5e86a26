/*
 * Reads an update-information XML document into a list of packages. LoadFromStream reads at most
 * MaxDocumentSize bytes and parses them with pugixml. For each Product element below the root, it
 * turns each Package child into an owned TTolvaneUpdateInfo carrying the product's code, matching
 * element and attribute names in any letter case. Entries are built in a scratch list and moved
 * into FItems only after the whole document was read, so an error leaves the list empty.
 * LoadFromFile opens the file in binary mode and hands the stream on.
 */
#include "TolvaneUpdateInfos.h"

#include "AsciiText.h"
#include "core/TolvaneUtils.h"

#include <pugixml.hpp>

#include <charconv>
#include <fstream>
#include <memory>

namespace {

// Returns the first attribute whose name matches regardless of letter case; a missing attribute
// reads as an empty string.
std::string Attribute(const pugi::xml_node& node, std::string_view name) {
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        if (EqualsIgnoringAsciiCase(attribute.name(), name)) {
            return attribute.value();
        }
    }
    return {};
}

// A decimal Int32, blanks around it allowed; anything else, an overflow included, counts as 0.
std::int32_t SizeValue(const std::string& text) {
    // std::from_chars accepts no leading plus, hence its removal. Example: " +42 " trims to "+42",
    // becomes "42" and yields 42; "42kB" stops before the end and yields 0, as does an empty
    // value.
    std::string trimmed = Trim(text);
    if (trimmed.starts_with('+')) {
        trimmed.erase(0, 1);
    }
    std::int32_t value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
    return error == std::errc() && stop == end && !trimmed.empty() ? value : 0;
}

std::string ReadAll(std::istream& stream) {
    std::string bytes;
    char chunk[16384];
    // The loop also runs for the last short read: read then fails, but gcount still reports the
    // bytes it got. The size check after each chunk stops reading once the limit is passed, at
    // most one chunk beyond it.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(stream.gcount()));
        if (bytes.size() > TTolvaneUpdateInfos::MaxDocumentSize) {
            throw ETolvaneUpdateInfoError("Die Update-Information ist zu groß.");
        }
    }
    // Reaching the end sets only eof and fail; bad marks a real read error.
    if (stream.bad()) {
        throw ETolvaneUpdateInfoError("Die Update-Information kann nicht gelesen werden.");
    }
    return bytes;
}

} // namespace

void TTolvaneUpdateInfos::LoadFromFile(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        FItems.Clear();
        throw ETolvaneUpdateInfoError("Die Datei \"" + fileName + "\" kann nicht geöffnet werden.");
    }
    LoadFromStream(file);
}

void TTolvaneUpdateInfos::LoadFromStream(std::istream& stream) {
    // Cleared first, so that any exception below leaves the list empty.
    FItems.Clear();
    const std::string bytes = ReadAll(stream);

    // The default set without parse_doctype: the declaration is skipped, and pugixml knows no entities beyond
    // the five predefined ones and character references.
    constexpr unsigned ParseOptions = pugi::parse_default & ~pugi::parse_doctype;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), ParseOptions);
    if (!parsed) {
        throw ETolvaneUpdateInfoError(std::string("Die Update-Information ist kein wohlgeformtes XML: ") +
                                      parsed.description() + " (Byte " + std::to_string(parsed.offset) + ").");
    }

    TTolvaneArrayList items;
    for (const pugi::xml_node& product : document.document_element().children()) {
        if (product.type() != pugi::node_element || !EqualsIgnoringAsciiCase(product.name(), "Product")) {
            continue;
        }
        // A Code that StringToGuid rejects aborts the whole document, its message carried over
        // into an ETolvaneUpdateInfoError.
        const TGuid code = [&] {
            try {
                return StringToGuid(Attribute(product, "Code"));
            } catch (const ETolvaneConvertError& error) {
                throw ETolvaneUpdateInfoError(error.Message());
            }
        }();
        for (const pugi::xml_node& package : product.children()) {
            if (package.type() != pugi::node_element || !EqualsIgnoringAsciiCase(package.name(), "Package")) {
                continue;
            }
            auto info = std::make_unique<TTolvaneUpdateInfo>();
            info->ProductCode = code;
            info->Version = Attribute(package, "Version");
            info->Minimum = Attribute(package, "Minimum");
            info->Size = SizeValue(Attribute(package, "Size"));
            info->Link = TTolvaneURI(Attribute(package, "Link"));
            // The unique_ptr gives up the entry only after Add returned, so an exception in Add
            // still deletes it.
            items.Add(info.get());
            info.release();
        }
    }
    // Only a completely read document replaces the content.
    while (items.Count() > 0) {
        // Entries move from the front, keeping document order; Delete is passed false, as FItems
        // now holds the entry.
        FItems.Add(items.Get(0));
        items.Delete(0, false);
    }
}

const TTolvaneUpdateInfo& TTolvaneUpdateInfos::Items(std::int32_t index) const {
    // Precondition: index lies in 0..Count()-1. The cast relies on every entry being a
    // TTolvaneUpdateInfo, the only type LoadFromStream adds.
    return static_cast<const TTolvaneUpdateInfo&>(*FItems.Get(index));
}
