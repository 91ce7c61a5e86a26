#pragma once

#include "views/common/FaecherMatrixFrame.h"

class TFaecherFachLeistungenFrame;

// The page " Fächer-Matrix " of the subjects view: every subject of the document, and every pupil of any class
// who takes the focused subject with the marks to enter, so that a teacher who teaches one subject in many
// classes enters all its marks in one table. The marks grid has the column "Klasse" and the group-by box; each
// row's pick lists and typed marks follow the row's class. The subject list is built once, by Init: the courses
// do not change while the view lives.
class TFaecherFaecherMatrixFrame : public TFaecherMatrixFrame {
    Q_OBJECT

public:
    explicit TFaecherFaecherMatrixFrame(QWidget* parent);

    void Init() override;

    TFaecherFachLeistungenFrame* FaecherFachLeistungenFrame() const;

protected:
    bool ZeigtSchueler(const TSchueler& schueler) const override;
    QString ExportTitel(const QString& fach) const override;
};
