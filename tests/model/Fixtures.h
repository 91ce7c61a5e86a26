#pragma once

// Byte images of complete data files, built by hand in file order, with every field set to a value that tells
// it apart from its neighbours, odd Boolean bytes, NaN floats and the bytes Windows-1252 leaves undefined.

#include "common/ByteImage.h"

#include <cstdint>

// Image of a new, empty document as the format defines it.
inline ByteImage NewDocumentImage() {
    ByteImage image;
    image.I32(8).I32(-1).Bool(0);
    for (int i = 0; i < 20; ++i) {
        image.Bool(0);
    }
    for (int list = 0; list < 9; ++list) {
        image.I32(0);
    }
    image.I32(-1).I32(-1).I32(-1).Str("").Str("").Str("");
    for (int col = 0; col < 15; ++col) {
        image.Bool(col == 12 ? 0 : 1).Str("");
    }
    image.Bytes({1, 1, 0, 1});
    return image;
}

// Image of a new pupil (without its class index).
inline ByteImage NewPupilImage() {
    ByteImage image;
    image.I32(0).I32(0).I32(-1).I32(-1).I32(-1).I32(-1).F64(-700000.0).Bytes({0x01, 0x4D});
    image.I32(-1).I32(-1).I32(-1).I32(-1).I32(0); // ID, KlasseID, Mitarbeit, Verhalten, Kurse
    image.Str("").I32(-1).Bool(0).I32(-1).I32(-1).Bool(0).Str("");
    image.F64(-700000.0).F64(-700000.0).F64(-700000.0).Str("").Str("");
    image.F64(-700000.0).F64(-700000.0).F64(-700000.0).Str("").Str("").Str("");
    image.F64(-700000.0).F32(-1.0F).Str("").Str("").F64(-700000.0).F32(-1.0F).I32(-1);
    return image;
}

// A course: ID, Fachstatus, Note1..Endnote2, Schwerpunkt, Unterrichtsart, Name, Merkmal, Position, Kursnummer,
// OhneKursnummer, Zahl1, Schalter1, Text1, Tutor, Fachlehrer.
inline ByteImage CourseImage(std::int32_t id, const char* name, std::int32_t firstMark) {
    ByteImage image;
    image.I32(id).Str("schriftl.");
    for (int m = 0; m < 7; ++m) {
        image.I32(firstMark + m);
    }
    image.Str("Schwerpunkt").Str("LK").Str(name).Str("bili\x81").I32(3).I32(2).Bool(0x02);
    image.F32Bits(0x7FC00001).Bool(0xFF).Str("carried\x8D").Str("Hr. T\xFCtor").Str("Fr. Lehrer");
    return image;
}

// A pupil with every field distinct, two remarks and two courses.
inline ByteImage PupilImage(std::int32_t id, std::int32_t klasseID, std::int32_t gruppe) {
    ByteImage image;
    image.I32(77); // Wert1
    image.I32(2)
        .I32(0)
        .Str("AG")
        .I32(10)
        .Str("Bemerkung \x84"
             "eins\x93")
        .Str("") // Bemerkungen
        .I32(0)
        .Str("SV")
        .I32(-20)
        .Str("zwei")
        .Str("K\x9D");
    image.I32(11).I32(12).I32(13).I32(14);         // Fehlstunden .. FehltageU
    image.F64(39448.5);                            // Geburtsdatum
    image.Bytes({0x00, 0x8F});                     // Kennbuchstabe
    image.I32(id).I32(klasseID).I32(901).I32(902); // ID, KlasseID, Mitarbeit, Verhalten
    image.I32(2).I32(0).Append(CourseImage(5, "Mathematik", 1)).I32(0).Append(CourseImage(6, "\xD6konomie", 0));
    image.Str("M\xFCller").I32(-77).Bool(0x02).I32(190).I32(4).Bool(0x80).Str("J\xFCrgen");
    image.F64(1.0).F64(2.0).F64(3.0).Str("T1").Str("T2"); // Datum1..3, Text1, Text2
    image.F64(4.0).F64(5.0).F64Bits(0x7FF0000000000001ULL).Str("T3").Str("T4").Str("T5");
    image.F64(7.0).F32Bits(0x7F800001).Str("T6").Str("T7"); // Datum7, Zahl1 (signalling NaN)
    image.F64(8.0).F32(2.25F);                              // Datum8, Zahl2
    image.I32(gruppe);
    return image;
}

// A complete document: two classes, two pupils, catalogues with entries in every list.
inline ByteImage FullDocumentImage(std::int32_t version = 8) {
    ByteImage image;
    image.I32(version).I32(1234).Bool(0x03);
    for (int i = 0; i < 20; ++i) {
        image.Bool(static_cast<std::uint8_t>(0xA0 + i));
    }
    image.I32(2).I32(0).I32(100).Str("5a").I32(0).I32(0).I32(101).Str("Q1").I32(1);               // Klassen
    image.I32(2).I32(0).Append(PupilImage(1000, 100, 0)).I32(0).Append(PupilImage(1001, 101, 1)); // Schueler
    image.I32(1).I32(0).Str("Kat").I32(5).Str("Katalogbemerkung \x80").Str("K1");                 // Zeugnisbemerkungen
    image
        .I32(3) // Noten
        .I32(0)
        .I32(1)
        .Str("1")
        .Str("sehr gut")
        .I32(0)
        .F32(1.0F)
        .I32(0)
        .I32(2)
        .Str("15")
        .Str("Punkte")
        .I32(1)
        .F32Bits(0xFFC00000)
        .I32(0)
        .I32(901)
        .Str("A")
        .Str("")
        .I32(2)
        .F32(0.0F);
    for (int list = 0; list < 5; ++list) { // five catalogues
        image.I32(1).I32(0).Str("Eintrag " + std::to_string(list)).Str("\x90");
    }
    image.I32(4711).I32(-12).I32(20261).Str("Signatur \xDF").Str("Zeitraum").Str("Bemerkung\r\nzweite Zeile");
    for (int col = 0; col < 15; ++col) {
        image.Bool(static_cast<std::uint8_t>(col % 3)).Str(col == 1 ? "Klausur" : "");
    }
    image.Bytes({0x00, 0x05, 0x01, 0x00}); // PositionEditierbar, MerkmalEditierbar, WeitereDaten, WeitereDatenGruppe1
    return image;
}
