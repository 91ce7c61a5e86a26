#pragma once

#include "grid/GridDataSource.h"

class TFaecherListe;

// A subject list for its grid: one column, the subject's name. Read-only.
class TFachDataSource : public TGridDataSource {
public:
    enum TSpalte { spName };

    explicit TFachDataSource(const TFaecherListe& faecher);

    int GetRecordCount() const override;
    TCellValue GetValue(int record, int column) const override;

private:
    const TFaecherListe& FFaecher;
};
