#pragma once

#include "ui/View.h"

class QTabWidget;
class TFaecherFaecherMatrixFrame;

// The subjects view (F10): one page " Fächer-Matrix " with every subject of the document; the focused subject's
// marks are entered for all pupils who take it, whatever their class. The subject list is built when the view is
// created, so coming back to the view builds it anew.
class TFaecherView : public TView {
    Q_OBJECT

public:
    explicit TFaecherView(QWidget* workspace);
    ~TFaecherView() override;

    // Stores an open cell edit before the file is written.
    bool WriteBackPending() override;
    // Shows an undone or redone mark, Position or Merkmal in its subject's marks; other edits are the pupils
    // view's to show.
    bool Reveal(const TBearbeitungsZiel& ziel) override;

    QTabWidget* PageControl() const { return FPageControl; }
    QWidget* FaecherMatrix() const { return tshFaecherMatrix; }
    TFaecherFaecherMatrixFrame* FaecherMatrixFrame() const { return frmFaecherMatrix; }

    // The header's navigation, as the page forwards it to the matrix.
    void frmFaecherMatrixbtnFirstClick();
    void frmFaecherMatrixbtnPriorClick();
    void frmFaecherMatrixbtnNextClick();
    void frmFaecherMatrixbtnLastClick();

private:
    void FormCreate();
    void FormDestroy();

    QTabWidget* FPageControl;
    QWidget* tshFaecherMatrix;
    TFaecherFaecherMatrixFrame* frmFaecherMatrix;
};
