/*
 * Loads the alias rules above into fontconfig's current configuration, which belongs to this
 * process; std::call_once makes this happen once however many threads call, and a concurrent first
 * call waits until the rules are in.
 */
#include "WindowsFonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace {

// Strong bindings: a Windows name is that font, not a hint among others.
constexpr char Aliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>Arial</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>Arial Cyr</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>MS Sans Serif</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>Times New Roman</family><prefer><family>Liberation Serif</family></prefer></alias>
  <alias binding="same"><family>Times New Roman Cyr</family><prefer><family>Liberation Serif</family></prefer></alias>
  <alias binding="same"><family>Courier New</family><prefer><family>Liberation Mono</family></prefer></alias>
  <alias binding="same"><family>Courier New Cyr</family><prefer><family>Liberation Mono</family></prefer></alias>
</fontconfig>
)";

} // namespace

void AddWindowsFontNames()
{
    static std::once_flag added;
    std::call_once(added, [] {
        // Initialised first so that a current configuration exists to add to; FcTrue asks
        // fontconfig to complain about errors in the rules.
        FcInit();
        FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                       reinterpret_cast<const FcChar8 *>(Aliases), FcTrue);
    });
}
