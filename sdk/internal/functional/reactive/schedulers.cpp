/*
 * Picks the concrete scheduler behind each factory and returns it as a plain Scheduler, so callers
 * need to know neither concrete type.
 */
#include "sdk/internal/functional/reactive/schedulers.h"

#include "sdk/internal/functional/reactive/background_scheduler.h"
#include "sdk/internal/functional/reactive/sync_scheduler.h"

namespace tellovant::sdk::internal::functional::reactive {

std::shared_ptr<Scheduler> Schedulers::io() { return std::make_shared<BackgroundScheduler>(); }

std::shared_ptr<Scheduler> Schedulers::immediate() { return SyncScheduler::INSTANCE(); }

}  // namespace tellovant::sdk::internal::functional::reactive
