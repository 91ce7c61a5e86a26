#pragma once

#include <QString>

class TSchritt;

// What an undoable step did, in the words of the Bearbeiten menu: "Note 2- für Weiß, Jörg in Mathematik".
// Mark texts come from the open document's catalogue.
QString Bearbeitungstext(const TSchritt& schritt);
