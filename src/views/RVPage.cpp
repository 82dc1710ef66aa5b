#include "views/RVPage.h"

RVPage::RVPage(const RVArgs&) {}
