#include "ui/AWUISplash.h"

#include "app/AWGameManager.h"

bool AWUISplash::init(int n) { return AWUIBase::init(n); }

// Visible from construction and empty: opening has nothing to do.
void AWUISplash::Open() {}

// Leaving the start-up state takes the logo away; the splash node itself stays
// as it is.
void AWUISplash::Close() {
    if (AWGameManager* manager = AWGameManager::Instance()) manager->Close_UILogo();
}

void AWUISplash::UpdateFromPopUp(int) {}
