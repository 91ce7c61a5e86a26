#pragma once

class QWidget;

// Commits every cell edit that is open in a grid inside `root`, as leaving the cell would. Called before the
// pupil shown changes, before a page is left, before an export and before the file is written, so that a mark
// typed but not yet confirmed is neither lost nor written into the wrong pupil.
void CommitPendingEdits(QWidget* root);
