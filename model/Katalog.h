/*
 * Declares one entry shape with two texts and one WriteTo/ReadFrom pair, inherited by five
 * catalogue classes and stored by their five typed lists. TKatalogEintrag itself has no
 * TOLVANE_PERSISTENT_CLASS; only the five subclasses register a persistent class, so each
 * catalogue stores its own class while sharing the entry format. To change the entry format,
 * change it here once; the order of the two reads must follow the two writes.
 */
#pragma once

#include "persistence/AnsiString.h"
#include "persistence/TolvanePersistentList.h"

// The five further catalogues of the file share one shape: two texts per entry. No view reads them; they are
// carried from load to save unchanged.
class TKatalogEintrag : public TTolvanePersistent {
public:
    // Neither text is read or changed by the model code shown; both are kept exactly as loaded.
    AnsiString Text1;
    AnsiString Text2;

    void WriteTo(TTolvaneWriter& writer) override;
    void ReadFrom(TTolvaneReader& reader) override;
};

// Adds nothing but its own persistent class to TKatalogEintrag.
class TBeurteilung : public TKatalogEintrag {
    TOLVANE_PERSISTENT_CLASS(TBeurteilung)
};
class TVersetzungsart : public TKatalogEintrag {
    TOLVANE_PERSISTENT_CLASS(TVersetzungsart)
};
class TEmpfehlung : public TKatalogEintrag {
    TOLVANE_PERSISTENT_CLASS(TEmpfehlung)
};
class TAbschluss : public TKatalogEintrag {
    TOLVANE_PERSISTENT_CLASS(TAbschluss)
};
class TAbschlussart : public TKatalogEintrag {
    TOLVANE_PERSISTENT_CLASS(TAbschlussart)
};

class TZeugnisbeurteilungen : public TTypedPersistentList<TBeurteilung> {
    TOLVANE_PERSISTENT_CLASS(TZeugnisbeurteilungen)
};
class TVersetzungsarten : public TTypedPersistentList<TVersetzungsart> {
    TOLVANE_PERSISTENT_CLASS(TVersetzungsarten)
};
class TEmpfehlungen : public TTypedPersistentList<TEmpfehlung> {
    TOLVANE_PERSISTENT_CLASS(TEmpfehlungen)
};
class TAbschluesse : public TTypedPersistentList<TAbschluss> {
    TOLVANE_PERSISTENT_CLASS(TAbschluesse)
};
class TAbschlussarten : public TTypedPersistentList<TAbschlussart> {
    TOLVANE_PERSISTENT_CLASS(TAbschlussarten)
};
