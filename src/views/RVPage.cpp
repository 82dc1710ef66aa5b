/*
 * Supplies the default answer to the dialog, which leaves everything unchanged.
 */
#include "views/RVPage.h"

void RVPage::HandleStartTut38(RVDialog*) {}
