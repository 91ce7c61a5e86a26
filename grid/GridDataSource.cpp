/*
 * Forwards a data source's destruction and DataChanged to its bound grid client, when one is set.
 */
#include "GridDataSource.h"

TGridDataSource::~TGridDataSource() {
    if (FClient != nullptr) {
        // The client is cleared before it is told, so anything it calls on this source during
        // DataSourceDestroyed finds no client.
        TClient* client = FClient;
        FClient = nullptr;
        client->DataSourceDestroyed();
    }
}

void TGridDataSource::SetValue(int /*record*/, int /*column*/, const TCellValue& /*value*/) {}

void TGridDataSource::DataChanged() {
    if (FClient != nullptr) {
        FClient->DataSourceChanged();
    }
}
