#pragma once

// What the subjects view's tests share: a school whose subjects are taken in several classes of two mark
// types, and the view built as the main window builds it, in a window of its own.

#include "views/common/PupilsFixture.h"

#include "grid/NotaroGrid.h"
#include "views/common/FachLeistungenFrame.h"
#include "views/common/FaecherListe.h"
#include "views/common/HeaderStrip.h"
#include "views/subjects/FaecherFaecherMatrixFrame.h"
#include "views/subjects/FaecherView.h"

#include <QLabel>

inline TKurs* AddKurs(TSchueler& schueler, std::string_view name, std::int32_t id) {
    TKurs* kurs = AddKurs(schueler, name);
    kurs->ID = id;
    return kurs;
}

// Classes 5a (ID 1) and 7c (ID 3) give marks of Notentyp 0, 6b (ID 2) of Notentyp 1; 8d (ID 4) has one pupil
// without courses. The catalogue: "1" and "2" of Typ 0, "2" and "14" of Typ 1, "teilgenommen" for both.
//
// In the document's order: Anna Vogt (5a) takes "mathematik" (ID 4) and Deutsch (ID 1); Ben Adler (6b)
// Deutsch, "Mathematik" with ID 9 and Chemie (ID 5); Cem Kuhn (7c) Deutsch, Sport (ID 3) and a second Deutsch
// course (Merkmal "zweiter Kurs"); Dora Berg (5a) Deutsch; Emil Zorn (8d) nothing; Fritz Maier (6b) "deutsch"
// with ID 7. So Deutsch (ID 1) is taken in three classes by Vogt, Berg (5a), Adler (6b) and Kuhn twice (7c).
class TSubjectsTest : public TPupilsTest {
protected:
    void SetUp() override {
        TPupilsTest::SetUp();
        AddKlasse(1, "5a", 0);
        AddKlasse(2, "6b", 1);
        AddKlasse(3, "7c", 0);
        AddKlasse(4, "8d", 0);
        AddNote(10, "1", 0);
        AddNote(11, "2", 0);
        AddNote(20, "2", 1);
        AddNote(21, "14", 1);
        AddNote(30, "teilgenommen", 2);
        Anna = AddSchueler(1, "Anna", "Vogt", 1);
        Ben = AddSchueler(2, "Ben", "Adler", 2);
        Cem = AddSchueler(3, "Cem", "Kuhn", 3);
        Dora = AddSchueler(4, "Dora", "Berg", 1);
        Emil = AddSchueler(5, "Emil", "Zorn", 4);
        Fritz = AddSchueler(6, "Fritz", "Maier", 2);
        AddKurs(*Anna, "mathematik", 4);
        AddKurs(*Anna, "Deutsch", 1);
        AddKurs(*Ben, "Deutsch", 1);
        AddKurs(*Ben, "Mathematik", 9);
        AddKurs(*Ben, "Chemie", 5);
        AddKurs(*Cem, "Deutsch", 1);
        AddKurs(*Cem, "Sport", 3);
        AddKurs(*Cem, "Deutsch", 1)->Merkmal = Ansi("zweiter Kurs");
        AddKurs(*Dora, "Deutsch", 1);
        AddKurs(*Fritz, "deutsch", 7);
    }
    void TearDown() override {
        FView.reset();
        TPupilsTest::TearDown();
    }

    TFaecherView& View() {
        if (!FView) {
            FView = std::make_unique<TFaecherView>(nullptr);
            FView->resize(1100, 650);
        }
        return *FView;
    }
    void ShowActive() {
        View().show();
        View().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
    }
    void DestroyView() { FView.reset(); }

    TFaecherFaecherMatrixFrame& Matrix() { return *View().FaecherMatrixFrame(); }
    TNotaroGrid& List() { return *Matrix().Grid(); }
    TNotaroGrid& Marks() { return *Matrix().LeistungenGrid(); }
    TFachLeistungenFrame& Frame() { return *Matrix().FachLeistungenFrame(); }
    int ColumnOf(TFachLeistungenFrame::TFeld feld) { return Frame().ColumnOf(feld); }
    QString Label(const char* name) { return Matrix().findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Focuses the subject of this name in the subject list.
    void FocusFach(const char* name) {
        const int index = Matrix().FaecherListe().IndexOf(Ansi(name));
        ASSERT_GE(index, 0) << name;
        List().SetFocusedRecordIndex(index);
    }
    // The record of the marks grid that holds this course.
    int RecordOf(const TKurs* kurs) {
        for (int record = 0; record < Frame().LeistungenCount(); ++record) {
            if (Frame().Leistung(record).Kurs == kurs) {
                return record;
            }
        }
        return -1;
    }

    TSchueler* Anna = nullptr;
    TSchueler* Ben = nullptr;
    TSchueler* Cem = nullptr;
    TSchueler* Dora = nullptr;
    TSchueler* Emil = nullptr;
    TSchueler* Fritz = nullptr;

private:
    std::unique_ptr<TFaecherView> FView;
};

// The rows of a grid in on-screen order: group rows as their text, data rows as the text of `column`.
inline QStringList Rows(const TNotaroGrid& grid, int column = 0) {
    QStringList rows;
    grid.WalkRows([&](const TNotaroGrid::TViewRow& row) {
        rows << (row.IsGroup
                     ? row.GroupText
                     : QString::fromStdString(AnsiToUtf8(grid.DataSource()->GetValue(row.Record, column).ToText())));
    });
    return rows;
}

// The texts of a pick list, in the order given.
inline QStringList PickTexts(const TGridColumn& column) {
    QStringList texts;
    for (const TGridPickItem& item : column.PickItems()) {
        texts << QString::fromStdString(AnsiToUtf8(item.Text));
    }
    return texts;
}
