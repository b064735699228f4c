#include "artwork.h"

namespace torvik::ui {

// Placeholder until the artwork lands.
QIcon ApplicationIcon() { return {}; }
QIcon BuildWindowIcon() { return {}; }
QPixmap EncyclopediaPicture() { return {}; }

}  // namespace torvik::ui
