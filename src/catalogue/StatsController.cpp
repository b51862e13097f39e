/*
 * Show stores the record here and hands the same object to the chart, so Space changes the very
 * record the chart listens to, while Q and W replace it.
 */
#include "catalogue/StatsController.hpp"

#include "platform/core/Input.hpp"

namespace arena {

void StatsController::Show(std::shared_ptr<Stats> record) {
    stats = std::move(record);
    // Without a chart the record is still kept and raised.
    if (chart) chart->SetStats(stats);
}

void StatsController::Start() { Show(std::make_shared<Stats>(value, 1, 5, 7, 10)); }

void StatsController::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::Space) && stats) {
        stats->IncreaseStatAmount(Stats::Type::Attack);
        stats->IncreaseStatAmount(Stats::Type::Defense);
    }
    if (Input::GetKeyDown(KeyCode::Q)) Show(std::make_shared<Stats>(10, 5, 9, 8, 7));
    if (Input::GetKeyDown(KeyCode::W)) Show(std::make_shared<Stats>(5, 8, 2, 20, 4));
}

}  // namespace arena
