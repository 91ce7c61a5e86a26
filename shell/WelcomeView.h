#pragma once

#include "ui/View.h"

class QLabel;
class QPlainTextEdit;
class QScrollArea;

// The view the main window shows at start, after every open and on F5: today's date, the installed version and
// a summary of the open document (file, folder, file dates, signature and period with their IDs, client number,
// number of pupils, the file's remark) with the number of marks still to be entered. It edits nothing.
class TWelcomeView : public TView {
    Q_OBJECT

public:
    explicit TWelcomeView(QWidget* workspace);
    ~TWelcomeView() override;

    // Rebuilds every text that depends on the document.
    void RefreshDateiInfo();
    // Tells why no copy for a crash can be made ("" hides the line).
    void ShowSicherungsProblem(const QString& problem);

Q_SIGNALS:
    // The teacher followed the link to the list of missing marks, shown under the file line while marks are
    // missing. Handlers that replace this view must do so only after the signal has returned.
    void FehlendeNotenAnzeigen();

private:
    void FormCreate();

    QScrollArea* FScrollBox;
    QWidget* pnlWillkommen;
    QLabel* lblTag;
    QLabel* lblAusgabe;
    QLabel* lblSicherung;
    QLabel* lblDatei;
    QLabel* lblFehlendeNoten;
    QLabel* lblDateiname;
    QLabel* lblOrt;
    QLabel* lblErstellt;
    QLabel* lblGeaendert;
    QLabel* lblSignatur;
    QLabel* lblZeitraum;
    QLabel* lblMandant;
    QLabel* lblSchueler;
    QLabel* lblBemerkung;
    QPlainTextEdit* mmoBemerkung;
};
