#include "KlassenSchuelerMatrixFrame.h"

#include "grid/NotaroGrid.h"
#include "model/NotaroDatei.h"
#include "ui/AnsiText.h"
#include "ui/Command.h"
#include "ui/Translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kListWidth = 270;
constexpr int kGap = 8;
} // namespace

TKlassenSchuelerMatrixFrame::TSchuelerDataSource::TSchuelerDataSource(const std::vector<TSchueler*>& schueler)
    : FSchueler(schueler) {}

int TKlassenSchuelerMatrixFrame::TSchuelerDataSource::GetRecordCount() const {
    return static_cast<int>(FSchueler.size());
}

TCellValue TKlassenSchuelerMatrixFrame::TSchuelerDataSource::GetValue(int record, int column) const {
    const TSchueler& schueler = *FSchueler[static_cast<std::size_t>(record)];
    switch (column) {
    case spNachname:
        return TCellValue::Text(schueler.Nachname.view());
    case spVorname:
        return TCellValue::Text(schueler.Vorname.view());
    case spGeburtsdatum:
        return TCellValue::Date(schueler.Geburtsdatum);
    default:
        return {};
    }
}

TKlassenSchuelerMatrixFrame::TKlassenSchuelerMatrixFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSchuelerMatrix"));

    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);

    auto* pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFixedWidth(kListWidth);
    lblSchueler = new QLabel(N_("Schüler in der Klasse"), pnlLeft);
    lblSchueler->setObjectName(QStringLiteral("lblSchueler"));
    grdSchuelerView = new TNotaroGrid(pnlLeft);
    grdSchuelerView->setObjectName(QStringLiteral("grdSchuelerView"));
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerNachname"),
                                .Caption = N_("Nachname"),
                                .Groupable = false,
                                .Width = 100});
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerVorname"),
                                .Caption = N_("Vorname"),
                                .Groupable = false,
                                .Width = 100});
    grdSchuelerView->AddColumn({.ObjectName = QStringLiteral("grdSchuelerGeburtsdatum"),
                                .Caption = N_("Geb.datum"),
                                .Editor = TGridEditorKind::Date,
                                .Sortable = false,
                                .Groupable = false,
                                .Width = 70});
    grdSchuelerView->SetGroupByBoxVisible(false);
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    left->addWidget(lblSchueler);
    left->addWidget(grdSchuelerView, 1);

    auto* pnlRight = new QWidget(this);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlSchuelerHeader = new QLabel(pnlRight);
    pnlSchuelerHeader->setObjectName(QStringLiteral("pnlSchuelerHeader"));
    pnlSchuelerHeader->setFont(bold);
    auto* right = new QVBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(4);
    right->addWidget(pnlSchuelerHeader);
    right->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(kGap);
    body->addWidget(pnlLeft);
    body->addWidget(pnlRight, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(lblHeader);
    layout->addLayout(body, 1);
    setFocusProxy(grdSchuelerView);

    connect(grdSchuelerView, &TNotaroGrid::FocusedRecordChanged, this,
            Command([this] { grdSchuelerViewFocusedRecordChanged(); }));
}

TKlassenSchuelerMatrixFrame::~TKlassenSchuelerMatrixFrame() = default;

void TKlassenSchuelerMatrixFrame::Init() {
    FSchuelerListe.clear();
}

void TKlassenSchuelerMatrixFrame::Done() {
    grdSchuelerView->disconnect(this);
    FDataSource.reset();
    FSchuelerListe.clear();
}

void TKlassenSchuelerMatrixFrame::SetKlasse(TKlasse* klasse) {
    FKlasse = klasse;
    // The list is rebuilt under a new source; the old source must not outlive the pupils it points to.
    FDataSource.reset();
    FSchuelerListe.clear();
    if (klasse != nullptr) {
        for (TSchueler* schueler : NotaroDatei->Schueler) {
            if (schueler->KlasseID == klasse->ID) {
                FSchuelerListe.push_back(schueler);
            }
        }
    }
    FDataSource = std::make_unique<TSchuelerDataSource>(FSchuelerListe);
    grdSchuelerView->SetDataSource(FDataSource.get());
    lblHeader->setText(klasse != nullptr ? AnsiToQString(klasse->Name.view()) : QString());
}

void TKlassenSchuelerMatrixFrame::grdSchuelerViewFocusedRecordChanged() {
    const int record = grdSchuelerView->FocusedRecordIndex();
    if (record < 0 || record >= static_cast<int>(FSchuelerListe.size())) {
        return;
    }
    SetSchueler(FSchuelerListe[static_cast<std::size_t>(record)]);
}

void TKlassenSchuelerMatrixFrame::SetSchueler(TSchueler* schueler) {
    if (schueler == nullptr) {
        return;
    }
    FSchueler = schueler;
    pnlSchuelerHeader->setText(AnsiToQString(schueler->Nachname.view()) + u' ' +
                               AnsiToQString(schueler->Vorname.view()));
}

void TKlassenSchuelerMatrixFrame::WriteBack() {
    CommitEdit();
}

void TKlassenSchuelerMatrixFrame::CommitEdit() {}
