/*
 * Loads and stores a grid's layout in one named settings section through the storage module. Each
 * step runs inside RunCommand, and when no storage instance exists both calls return without doing
 * anything.
 */
#include "GridLayoutSaver.h"

#include "grid/NotaroGrid.h"
#include "ui/Command.h"
#include "ui/StorageModule.h"

#include <utility>

TGridLayoutSaver::TGridLayoutSaver(TNotaroGrid& grid, QString section) : FGrid(grid), FSection(std::move(section)) {}

void TGridLayoutSaver::Load() {
    TStorageModule* storage = TStorageModule::Instance();
    if (storage == nullptr) {
        return;
    }
    RunCommand([&] {
        storage->CheckReadable();
        FGrid.RestoreLayout(*storage, FSection);
    });
}

void TGridLayoutSaver::Save() {
    TStorageModule* storage = TStorageModule::Instance();
    if (storage == nullptr) {
        return;
    }
    RunCommand([&] {
        FGrid.StoreLayout(*storage, FSection);
        storage->Flush();
    });
}
