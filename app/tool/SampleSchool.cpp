/*
 * Fills a TNotaroDatei with a made-up school whose content depends only on TSampleOptions: the
 * seed drives a splitmix64 generator, so the same options always give the same file.
 * FillSampleSchool sets the header, builds the mark catalogue with FillNoten and the remark and
 * list catalogues with FillKataloge. It then creates the classes, the pupils of each class and the
 * courses of each pupil, drawing names, absences, remarks and marks from the generator. Each text
 * is written here in UTF-8 and stored through Ansi as Windows-1252; names that encoding cannot
 * hold pass through Spelling first. The order of the random draws is part of the output: adding or
 * moving one draw changes every later value for the same seed.
 */
#include "SampleSchool.h"

#include "model/NotaroDatei.h"
#include "persistence/Windows1252.h"

#include <array>
#include <chrono>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform, unlike the standard distributions.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : FState(seed) {}
    // Each call advances the state once and mixes it; any seed, zero included, is valid.
    std::uint64_t Next() {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < bound
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
    // Chance(30) is true for the 30 outcomes 0 to 29 of Below(100).
    bool Chance(int percent) { return Below(100) < percent; }
    // Uses exactly one draw, whatever N is.
    template <class T, std::size_t N> const T& Pick(const std::array<T, N>& items) {
        return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
    }

private:
    std::uint64_t FState;
};

// The generator's texts are written in UTF-8 here and stored as the file's Windows-1252.
AnsiString Ansi(std::string_view utf8) {
    // value() throws if a character has no Windows-1252 form, so every text passed here must
    // already be storable; this is why names go through Spelling first.
    return AnsiString(Utf8ToAnsi(utf8).value());
}

// Pick takes N from these array types, so entries can be added by changing the size in the type.
constexpr std::array<std::string_view, 24> kVornamenM = {"Jürgen", "Björn",  "Sören",  "Jörg",   "Lukas",  "Maximilian",
                                                         "Önder",  "Noah",   "Elias",  "Paul",   "Felix",  "Jonas",
                                                         "Ben",    "Leon",   "Moritz", "Till",   "Niklas", "Fynn",
                                                         "Malte",  "Henrik", "Jannik", "Tobias", "Timo",   "Mattéo"};
constexpr std::array<std::string_view, 24> kVornamenW = {
    "Zoë",  "Jördis", "Märta", "Hannah", "Emilia", "Sophie", "Lea",  "Clara", "Leonie", "Jule",   "Mia",  "Ronja",
    "Maja", "Greta",  "Ida",   "Merle",  "Lina",   "Frieda", "Thea", "Lotte", "Anouk",  "Noëlle", "Ayşe", "Kübra"};
constexpr std::array<std::string_view, 32> kNachnamen = {
    "Müller",  "Schäfer", "Weiß",     "Groß",   "Köhler",   "Öztürk",       "Strauß",     "Bäcker",
    "Jäger",   "Fuchs",   "Schröder", "Krämer", "Hoffmann", "Schmitz",      "Wößner",     "Brückner",
    "Lehmann", "Kößler",  "Neumann",  "Böhm",   "Günther",  "Meißner",      "Zimmermann", "Fröhlich",
    "Schulze", "Dürr",    "Kuhn",     "Yılmaz", "Nußbaum",  "Lüdenscheidt", "Heß",        "Vogt"};
// "Yılmaz" and "Ayşe" hold letters Windows-1252 lacks; they are replaced below by spellings it can hold.

constexpr std::array<std::string_view, 16> kLehrer = {
    "Fr. Ahrens",  "Hr. Brückner", "Fr. Dörr",    "Hr. Eßer",   "Fr. Förster", "Hr. Gärtner", "Fr. Hübner", "Hr. Işık",
    "Fr. Jürgens", "Hr. Kühn",     "Fr. Löffler", "Hr. Mößner", "Fr. Nölle",   "Hr. Oßwald",  "Fr. Päßler", "Hr. Rühl"};

// Schriftlich gives a course a second, written mark and, in the upper level, the status
// "schriftlich".
struct TFach {
    std::string_view Name;
    bool Schriftlich;
};
// A subject's index fixes its course ID and its teacher in FillSampleSchool, so reordering this
// list changes the generated files.
constexpr std::array<TFach, 20> kFaecher = {{
    {"Deutsch", true},
    {"Mathematik", true},
    {"Englisch", true},
    {"Französisch", true},
    {"Latein", true},
    {"Biologie", false},
    {"Chemie", false},
    {"Physik", false},
    {"Geschichte", false},
    {"Erdkunde", false},
    {"Politik", false},
    {"Religionslehre", false},
    {"Kunst", false},
    {"Musik", false},
    {"Sport", false},
    {"Informatik", false},
    {"Sozialwissenschaften", false},
    {"Philosophie", false},
    {"Pädagogik", false},
    {"Spanisch", true},
}};

// %V in Text stands for the pupil and is replaced in FillKataloge.
struct TBemerkungsVorlage {
    std::string_view Kuerzel, Merkmal;
    int Position;
    std::string_view Text;
};
constexpr std::array<TBemerkungsVorlage, 10> kBemerkungen = {{
    {"AG1", "AG", 10, "%V nahm erfolgreich an der Arbeitsgemeinschaft „Robotik“ teil."},
    {"AG2", "AG", 11, "%V wirkte im Schulorchester mit."},
    {"SV", "SV", 20, "%V war Klassensprecher/in und hat sich für die Belange der Klasse eingesetzt."},
    {"SAN", "Dienst", 30, "%V engagierte sich im Schulsanitätsdienst."},
    {"WB1", "Wettbewerb", 40, "%V nahm mit Erfolg am Känguru-Wettbewerb der Mathematik teil."},
    {"WB2", "Wettbewerb", 41, "%V erreichte beim Vorlesewettbewerb die Schulrunde – herzlichen Glückwunsch!"},
    {"VS", "Versetzung", 50, "Die Versetzung ist gefährdet."},
    {"NP", "Nachprüfung", 51, "%V kann eine Nachprüfung im Fach … ablegen."},
    {"FÖ", "Förderung", 60, "%V nahm am Förderunterricht in Deutsch (Lese- und Rechtschreibförderung) teil."},
    {"ÜM", "Übermittag", 70, "%V besuchte regelmäßig die Übermittagbetreuung; Kosten: 45 € je Monat."},
}};

// Indices 0 to 5 are the lower level (class letter, marks of type 0); 6 to 8 are the upper level
// (no letter, marks of type 1).
constexpr std::array<std::string_view, 9> kJahrgaenge = {"5", "6", "7", "8", "9", "10", "EF", "Q1", "Q2"};

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text, so a replacement that contains `what` is not
    // replaced again.
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size())) {
        text.replace(pos, what.size(), with);
    }
    return text;
}

// Letters Windows-1252 lacks (ı, ş) would make the file unwritable for the office; spell them as a Windows user
// would have typed them.
std::string_view Spelling(std::string_view name) {
    // Only these exact strings are changed; every other name is returned as it is.
    if (name == "Yılmaz") {
        return "Yilmaz";
    }
    if (name == "Ayşe") {
        return "Ayse";
    }
    if (name == "Hr. Işık") {
        return "Hr. Isik";
    }
    return name;
}

// Counts whole days from 30 December 1899 with chrono calendar arithmetic: 31 December 1899 gives
// 1, 1 January 1900 gives 2.
TDateTime DateSerial(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    const sys_days date = std::chrono::year{year} / month / day;
    const sys_days epoch = std::chrono::year{1899} / December / 30;
    return static_cast<TDateTime>((date - epoch).count());
}

// IDs of the catalogue marks, grouped by what the generator draws from: subject marks of each
// level, conduct marks and special entries.
struct TNotenKatalog {
    std::vector<std::int32_t> Typ0, Typ1, Typ2Kopfnoten, Typ2Sonstige;
};

TNotenKatalog FillNoten(TNotaroDatei& datei) {
    TNotenKatalog katalog;
    // IDs start at 1 and follow insertion order; add returns the ID it has just given.
    std::int32_t id = 1;
    const auto add = [&](std::string_view text, std::string_view zusatz, float wert, std::int32_t typ) {
        auto note = std::make_unique<TNote>();
        note->ID = id++;
        note->Text = Ansi(text);
        note->Zusatztext = Ansi(zusatz);
        note->Wert = wert;
        note->Typ = typ;
        datei.Noten.Add(std::move(note));
        return id - 1;
    };
    constexpr std::array<std::string_view, 6> worte = {"sehr gut",    "gut",        "befriedigend",
                                                       "ausreichend", "mangelhaft", "ungenügend"};
    // Builds 1, 1-, 2+, 2, 2- up to 6+, 6: sixteen marks, with no 1+ and no 6-. Plus and minus
    // move the value by 0.3, so 2+ has Wert 1.7 and 2- has 2.3.
    for (int note = 1; note <= 6; ++note) {
        const auto wort = worte[static_cast<std::size_t>(note - 1)];
        const std::string n = std::to_string(note);
        if (note > 1) {
            katalog.Typ0.push_back(add(n + "+", wort, static_cast<float>(note) - 0.3F, 0));
        }
        katalog.Typ0.push_back(add(n, wort, static_cast<float>(note), 0));
        if (note < 6) {
            katalog.Typ0.push_back(add(n + "-", wort, static_cast<float>(note) + 0.3F, 0));
        }
    }
    for (int punkte = 15; punkte >= 0; --punkte) {
        // 15 down to 0 points, always as two digits: 7 becomes "07".
        const std::string text = (punkte < 10 ? "0" : "") + std::to_string(punkte);
        katalog.Typ1.push_back(add(text, "Punkte", static_cast<float>(punkte), 1));
    }
    // Conduct marks A to D carry the values 1 to 4.
    katalog.Typ2Kopfnoten = {add("A", "verdient besondere Anerkennung", 1, 2),
                             add("B", "entspricht den Erwartungen in vollem Umfang", 2, 2),
                             add("C", "entspricht den Erwartungen mit Einschränkungen", 3, 2),
                             add("D", "entspricht nicht den Erwartungen", 4, 2)};
    // Value 0, as they are not marks; index 1, "befreit", is the one the Sport draw uses.
    katalog.Typ2Sonstige = {add("teilgenommen", "", 0, 2), add("befreit", "", 0, 2), add("nicht erteilt", "", 0, 2)};
    return katalog;
}

void FillKataloge(TNotaroDatei& datei) {
    for (const auto& vorlage : kBemerkungen) {
        auto bemerkung = std::make_unique<TBemerkung>();
        bemerkung->Kuerzel = Ansi(vorlage.Kuerzel);
        bemerkung->Merkmal = Ansi(vorlage.Merkmal);
        bemerkung->Position = vorlage.Position;
        // Catalogue texts name no pupil: %V becomes a phrase that fits either sex.
        bemerkung->Text = Ansi(ReplaceAll(std::string(vorlage.Text), "%V", "Der Schüler/Die Schülerin"));
        datei.Zeugnisbemerkungen.Add(std::move(bemerkung));
    }
    // The element type is taken from what Items(0) of the list returns, so one lambda fills lists
    // of different item types that each have Text1 and Text2.
    const auto fill = [](auto& liste, std::initializer_list<std::pair<std::string_view, std::string_view>> rows) {
        for (const auto& [text1, text2] : rows) {
            using Item = std::remove_pointer_t<decltype(liste.Items(0))>;
            auto eintrag = std::make_unique<Item>();
            eintrag->Text1 = Ansi(text1);
            eintrag->Text2 = Ansi(text2);
            liste.Add(std::move(eintrag));
        }
    };
    fill(datei.Zeugnisbeurteilungen, {{"Arbeitsverhalten", "AV"}, {"Sozialverhalten", "SV"}});
    fill(datei.Versetzungsarten, {{"versetzt", "V"}, {"nicht versetzt", "NV"}, {"Versetzung gefährdet", "VG"}});
    fill(datei.Empfehlungen, {{"Gymnasium", "GY"}, {"Realschule", "RS"}, {"Gesamtschule", "GE"}});
    fill(datei.Abschluesse, {{"Hauptschulabschluss", "HA"},
                             {"Mittlerer Schulabschluss (FOR)", "MSA"},
                             {"Allgemeine Hochschulreife", "AHR"}});
    fill(datei.Abschlussarten, {{"regulär", "R"}, {"Nachprüfung", "NP"}});
}

} // namespace

void FillSampleSchool(TNotaroDatei& datei, const TSampleOptions& options) {
    TRandom random(options.Seed);

    datei.Version = TNotaroDatei::AktuelleVersion;
    // The Mandant lies in 4700 to 4799 and follows the seed: seed 12345 gives 4745.
    datei.Mandant = 4700 + static_cast<std::int32_t>(options.Seed % 100);
    datei.SignaturID = 12;
    datei.ZeitraumID = 20261;
    datei.Signatur = Ansi("Städtisches Gymnasium Großheide");
    datei.Zeitraum = Ansi("2026/27 – 1. Halbjahr");
    datei.Bemerkung = Ansi("Beispieldatei von notaro-tool (Startwert " + std::to_string(options.Seed) +
                           ").\r\nAlle Namen sind frei erfunden.");
    datei.WeitereDaten = true;
    datei.WeitereDatenGruppe1 = true;
    // With a password only its hash is stored, and KeinKennwort is cleared so that the file asks
    // for it.
    if (options.Kennwort) {
        datei.KeinKennwort = false;
        datei.KennwortHash = HashKennwort(*options.Kennwort);
    } else {
        datei.KeinKennwort = true;
    }
    // Oral mark, written mark 2 and the report mark are in use; the other mark columns are switched off.
    datei.VisibleCols.Note1.Caption = Ansi("Mündl. Note");
    datei.VisibleCols.Note3.Visible = false;
    datei.VisibleCols.Note4.Visible = false;
    datei.VisibleCols.Note5.Visible = false;
    datei.VisibleCols.Endnote1.Caption = Ansi("Zeugnisnote");
    datei.VisibleCols.Endnote2.Visible = false;
    datei.VisibleCols.Schwerpunkt.Visible = false;

    // Both catalogues must exist before the pupils: marks are drawn from `noten`, and remarks from
    // Zeugnisbemerkungen, whose Count() must not be 0 for Below.
    const TNotenKatalog noten = FillNoten(datei);
    FillKataloge(datei);

    std::int32_t schuelerID = 10000;
    for (int k = 0; k < options.Klassen; ++k) {
        // Classes cycle through the nine year groups: k = 0 to 8 give one class of each.
        const auto jahrgang = static_cast<std::size_t>(k % static_cast<int>(kJahrgaenge.size()));
        const bool oberstufe = jahrgang >= 6;
        auto klasse = std::make_unique<TKlasse>();
        klasse->ID = 100 + k;
        std::string name(kJahrgaenge[jahrgang]);
        if (!oberstufe) {
            // The letter changes every nine classes: k = 0 to 8 get "a", 9 to 17 "b", up to "d"
            // for 27 to 35, then "a" again.
            name += static_cast<char>('a' + (k / static_cast<int>(kJahrgaenge.size())) % 4);
        }
        // After 36 classes a round number is added: k = 36 becomes "5a (2)". Upper-level classes
        // have no letter, so within one round several share a name such as "EF".
        if (const int runde = k / (static_cast<int>(kJahrgaenge.size()) * 4); runde > 0) {
            name += " (" + std::to_string(runde + 1) + ")";
        }
        klasse->Name = Ansi(name);
        klasse->Notentyp = oberstufe ? 1 : 0;
        const std::int32_t klassenID = klasse->ID;
        const std::vector<std::int32_t>& fachnoten = oberstufe ? noten.Typ1 : noten.Typ0;
        // Drawn once per class, before its pupils, and used as the tutor of every upper-level
        // course in it.
        const auto tutor = Spelling(random.Pick(kLehrer));
        datei.Klassen.Add(std::move(klasse));

        // Year group "5" (index 0) gives age 10, so those pupils are born in 2015 or 2016.
        const int alter = static_cast<int>(jahrgang) + 10;
        for (int s = 0; s < options.SchuelerProKlasse; ++s) {
            auto schueler = std::make_unique<TSchueler>();
            const bool weiblich = random.Chance(50);
            schueler->Vorname = Ansi(Spelling(weiblich ? random.Pick(kVornamenW) : random.Pick(kVornamenM)));
            schueler->Nachname = Ansi(Spelling(random.Pick(kNachnamen)));
            schueler->Kennbuchstabe = {1, static_cast<unsigned char>(weiblich ? 'W' : 'M')};
            schueler->ID = schuelerID++;
            schueler->KlasseID = klassenID;
            schueler->Gruppe = random.Chance(10) ? 1 : 0;
            // The day is limited to 1–28 so that every month yields a valid date.
            schueler->Geburtsdatum =
                DateSerial(2026 - alter - random.Below(2), 1 + random.Below(12), 1 + random.Below(28));
            if (random.Chance(90)) {
                // Behaviour gets only A to C, cooperation A to D; one pupil in ten gets neither.
                schueler->Verhalten = noten.Typ2Kopfnoten[static_cast<std::size_t>(random.Below(3))];
                schueler->Mitarbeit = noten.Typ2Kopfnoten[static_cast<std::size_t>(random.Below(4))];
            }
            if (random.Chance(70)) {
                // School days run from 85 to 94. Unexcused days are at most a third of the absent
                // days: 7 days give Below(3), so 0 to 2. Hours are six per absent day plus 0 to 9,
                // and up to a quarter of them unexcused.
                schueler->Unterrichtstage = 85 + random.Below(10);
                schueler->Versaeumnisse = random.Below(4);
                schueler->Fehltage = random.Below(12);
                // The +1 keeps each bound at least 1, as Below requires.
                schueler->FehltageU = schueler->Fehltage > 0 ? random.Below(schueler->Fehltage / 3 + 1) : 0;
                schueler->Fehlstunden = schueler->Fehltage * 6 + random.Below(10);
                schueler->FehlstundenU = random.Below(schueler->Fehlstunden / 4 + 1);
            }
            if (random.Chance(20)) {
                const int anzahl = 1 + random.Below(2);
                for (int b = 0; b < anzahl; ++b) {
                    // One or two remarks are copied from the catalogue, possibly the same one
                    // twice; each pupil owns new objects, and Kuerzel is not copied.
                    const TBemerkung* vorlage =
                        datei.Zeugnisbemerkungen.Items(random.Below(datei.Zeugnisbemerkungen.Count()));
                    auto bemerkung = std::make_unique<TBemerkung>();
                    bemerkung->Merkmal = vorlage->Merkmal;
                    bemerkung->Position = vorlage->Position;
                    bemerkung->Text = vorlage->Text;
                    schueler->Bemerkungen.Add(std::move(bemerkung));
                }
            }
            // The first two courses of an upper-level pupil are the LKs and always count as
            // written.
            const int lks = oberstufe ? 2 : 0;
            for (int c = 0; c < options.KurseProSchueler; ++c) {
                // Courses cycle through the 20 subjects and start a new round every 20: c = 21 is
                // subject 1 in round 1, giving ID 102 and the name "Mathematik 2".
                const auto f = static_cast<std::size_t>(c % static_cast<int>(kFaecher.size()));
                const int runde = c / static_cast<int>(kFaecher.size());
                auto kurs = std::make_unique<TKurs>();
                kurs->ID = static_cast<std::int32_t>(1 + f + static_cast<std::size_t>(runde) * 100);
                kurs->Name = Ansi(runde == 0 ? std::string(kFaecher[f].Name)
                                             : std::string(kFaecher[f].Name) + " " + std::to_string(runde + 1));
                kurs->Position = c + 1;
                // The teacher depends only on subject and class, (f·7 + k) mod 16, so all pupils
                // of a class share the teacher of a subject.
                kurs->Fachlehrer = Ansi(Spelling(kLehrer[(f * 7 + static_cast<std::size_t>(k)) % kLehrer.size()]));
                if (oberstufe) {
                    kurs->Unterrichtsart = c < lks ? "LK" : "GK";
                    kurs->Kursnummer = 1 + random.Below(3);
                    kurs->OhneKursnummer = false;
                    kurs->Fachstatus = Ansi(kFaecher[f].Schriftlich || c < lks ? "schriftlich" : "mündlich");
                    kurs->Tutor = Ansi(tutor);
                }
                const auto note = [&] {
                    // Roughly one mark in twenty-five is still to be entered.
                    if (random.Chance(4)) {
                        return std::int32_t{0};
                    }
                    // In the lower level, about one remaining Sport mark in twenty is "befreit";
                    // this extra draw happens only for Sport.
                    if (!oberstufe && kFaecher[f].Name == "Sport" && random.Chance(5)) {
                        return noten.Typ2Sonstige[1];
                    }
                    return fachnoten[static_cast<std::size_t>(random.Below(static_cast<int>(fachnoten.size())))];
                };
                // Note1, then Note2, then Endnote1: the draws are made in this order, which the
                // seed's output depends on.
                kurs->Note1 = note();
                // Only written subjects and LKs get a written mark.
                if (kFaecher[f].Schriftlich || c < lks) {
                    kurs->Note2 = note();
                } else {
                    kurs->Note2 = -1; // no written work in this subject
                }
                kurs->Endnote1 = note();
                schueler->Kurse.Add(std::move(kurs));
            }
            datei.Schueler.Add(std::move(schueler));
        }
    }
}
