#pragma once

#include "views/common/FaecherMatrixFrame.h"

class TKlasse;

// The page " Fächer-Matrix " of the classes view: the subjects taught in one class, and every pupil of the class
// who takes the focused subject with the marks to enter, so that the teacher enters a class's marks subject by
// subject. The header names the class.
class TKlassenFaecherMatrixFrame : public TFaecherMatrixFrame {
    Q_OBJECT

public:
    explicit TKlassenFaecherMatrixFrame(QWidget* parent);

    // Shows the subjects of `klasse`. The marks keep showing the previous subject until the list reports a
    // focused one.
    void SetKlasse(TKlasse* klasse);
    TKlasse* Klasse() const { return FKlasse; }

protected:
    bool ZeigtSchueler(const TSchueler& schueler) const override;
    QString ExportTitel(const QString& fach) const override;

private:
    TKlasse* FKlasse = nullptr;
};
