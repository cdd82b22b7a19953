// Pools of threads that several filters share.
#include <new>
#include <string>

#include "errors.h"
#include "filter_record.h"
#include "morvinta/kit/pool.h"
#include "morvinta/morvinta.h"

namespace capi = morvinta::capi;
namespace kit = morvinta::kit;

extern "C" {

// Makes the handle first and starts the threads second; `*pool` is set only when both steps went
// through.
int morvinta_pool_new(morvinta_pool** pool, int threads) {
    if (pool == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    if (threads < 0 || threads > kit::kMaxThreads) return MORVINTA_ERROR_BAD_THREADS;
    return capi::Guarded([&]() -> int {
        morvinta_pool* made = new (std::nothrow) morvinta_pool;
        if (made == nullptr) return MORVINTA_ERROR_NO_MEMORY;
        // A guard of its own, so that a failure in here returns as a code and `made` can still be
        // deleted.
        const int started = capi::Guarded([&]() -> int {
            made->pool = std::make_shared<capi::SharedPool>();
            // Threads the system refuses leave the calling thread alone.
            std::string ignored;
            // A request of 0 is resolved by ThreadsFor alone. No picture is known yet, so there is
            // no cap by its rows as there is in ThreadsToStart.
            kit::StartThreadPool(made->pool->threads, kit::ThreadsFor(threads), ignored);
            return MORVINTA_OK;
        });
        if (started != MORVINTA_OK) {
            delete made;
            return started;
        }
        *pool = made;
        return MORVINTA_OK;
    });
}

int morvinta_pool_threads(const morvinta_pool* pool) {
    return pool == nullptr || pool->pool == nullptr ? 0 : pool->pool->threads.count;
}

// Drops the handle's hold only. Filters opened on the pool have holds of their own and go on using
// its threads.
void morvinta_pool_free(morvinta_pool* pool) {
    capi::Guarded([&]() -> int {
        delete pool;
        return MORVINTA_OK;
    });
}

}  // extern "C"
