#pragma once

#include "model/NotaroDatei.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

// A global document with a marks catalogue for two mark types, two classes of those types and three pupils:
// one of each class and one whose class is missing from the document.
//
// Catalogue, in this order: 10 "1", 11 "2", 12 "2-" of Typ 0; 20 "15", 21 "14" of Typ 1; 30 "befreit" of
// Typ 2 (every class); 13 "2" of Typ 2, whose text ID 11 has already.
class TPupilFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CreateNotaroDatei();
        AddNote(10, "1", 0);
        AddNote(11, "2", 0);
        AddNote(12, "2-", 0);
        AddNote(20, "15", 1);
        AddNote(21, "14", 1);
        AddNote(30, "befreit", 2);
        AddNote(13, "2", 2);
        AddKlasse(100, "5a", 0);
        AddKlasse(101, "Q1", 1);
        Anna = AddSchueler(1, 100);
        AddKurs(*Anna, "Deutsch", 10, 11);
        AddKurs(*Anna, "Mathematik", 2, 0);
        AddKurs(*Anna, "Englisch", -1, 30);
        Ben = AddSchueler(2, 101);
        AddKurs(*Ben, "Physik", 1, 20);
        AddKurs(*Ben, "Chemie", 2, 21);
        Cem = AddSchueler(3, 999);
        AddKurs(*Cem, "Sport", 5, 10);
        NotaroDatei->Geaendert = false;
    }
    void TearDown() override { FreeNotaroDatei(); }

    static void AddNote(std::int32_t id, const char* text, std::int32_t typ) {
        auto note = std::make_unique<TNote>();
        note->ID = id;
        note->Text = text;
        note->Typ = typ;
        NotaroDatei->Noten.Add(std::move(note));
    }
    static void AddKlasse(std::int32_t id, const char* name, std::int32_t notentyp) {
        auto klasse = std::make_unique<TKlasse>();
        klasse->ID = id;
        klasse->Name = name;
        klasse->Notentyp = notentyp;
        NotaroDatei->Klassen.Add(std::move(klasse));
    }
    static TSchueler* AddSchueler(std::int32_t id, std::int32_t klasseID) {
        auto schueler = std::make_unique<TSchueler>();
        schueler->ID = id;
        schueler->KlasseID = klasseID;
        return NotaroDatei->Schueler.Add(std::move(schueler));
    }
    // A course with every text field telling its column, and Note1 as given (the other marks stay 0).
    static TKurs* AddKurs(TSchueler& schueler, const char* name, std::int32_t position, std::int32_t note1) {
        auto kurs = std::make_unique<TKurs>();
        kurs->Name = name;
        kurs->Position = position;
        kurs->Unterrichtsart = "GK";
        kurs->Fachstatus = "schriftl.";
        kurs->Schwerpunkt = "Sprachen";
        kurs->Merkmal = "bili";
        kurs->Tutor = "Hr. T\xFCtor"; // ü
        kurs->Fachlehrer = "Fr. Lehrer";
        kurs->Note1 = note1;
        return schueler.Kurse.Add(std::move(kurs));
    }

    TSchueler* Anna = nullptr; // class 5a, Notentyp 0
    TSchueler* Ben = nullptr;  // class Q1, Notentyp 1
    TSchueler* Cem = nullptr;  // KlasseID 999: no such class
};
