/*
 * Shows the global table, using the fixed board "global" and the chosen period; "week" gives the
 * title "Global week Ranking".
 */
#include "web/GlobalRanking.hpp"

namespace arena {

void GlobalRanking::Open() {
    if (window) window->Open({});
    RequestRanking("daily");
}

void GlobalRanking::Close() {
    if (window) window->Close({});
}

void GlobalRanking::RequestRanking(const std::string& rankType) {
    _ui.ResetSlot();
    _ui.UpdateTittle("Global " + rankType + " Ranking");
    Configure([] {}, {"global", rankType});
}

}  // namespace arena
