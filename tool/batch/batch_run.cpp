/*
 * Carries out a whole batch: gathers the jobs, filters them on several threads and reports.
 * RunBatch keeps the job list and the Run that its threads share; each Work thread claims jobs by
 * counting up `next` and fills in their results, while the calling thread waits on `changed` and
 * redraws the progress line. A failure sets `stop` unless --keep-going was given, and the workers
 * then finish the file in hand and take no more. After the joins, the results give the messages
 * and the report.
 */
#include "batch/batch_run.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "atomic_output.h"
#include "batch/batch_file.h"
#include "batch/batch_list.h"
#include "batch/batch_output.h"
#include "batch/batch_progress.h"
#include "morvinta/kit/pool.h"
#include "morvinta/io/output_sink.h"

namespace morvinta::tool {

namespace {

// WriteReport uses the value as an index into kStates, so the two must keep the same order. A job
// still Left at the end was never claimed.
enum class JobState { Left, Done, Skipped, Failed };

struct JobResult {
    JobState state = JobState::Left;
    std::string reason;
};

struct Run {
    Run(const std::vector<BatchJob>& given, const BatchOptions& chosen) : jobs(given), options(chosen) {}
    const std::vector<BatchJob>& jobs;
    const BatchOptions& options;
    std::string stamp;
    // Sized before the threads start and not resized after. An entry is written without the mutex,
    // by the one worker that claimed its index, and read once the threads are joined.
    std::vector<JobResult> results;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;  // guards `counts` and `running`
    std::condition_variable changed;
    BatchCounts counts;
    int running = 0;
};

// The settings that shape an output, as recorded on it.
std::string StampOf(const morvinta::kit::Settings& s) {
    char text[128];
    // OutputIsCurrent compares this text byte for byte, so a change to its wording or order makes
    // outputs stamped by earlier runs count as out of date, and --skip-existing filters them
    // again.
    std::snprintf(text, sizeof text, "a=%d b=%d angle=%d strength=%d passes=%d edges=%d",
                  static_cast<int>(s.thresholdA), static_cast<int>(s.thresholdB), static_cast<int>(s.angleMask),
                  static_cast<int>(s.strength), static_cast<int>(s.passCount), static_cast<int>(s.showEdges));
    return text;
}

void Work(Run& run, FileWorker& worker) {
    for (;;) {
        // Checked before an index is claimed, so that a job passed over stays Left and is counted
        // as not started.
        if (run.stop.load()) break;
        // fetch_add gives each index out once, so no two workers share a job; an index past the
        // end tells the worker to leave.
        const size_t index = run.next.fetch_add(1);
        if (index >= run.jobs.size()) break;
        const BatchJob& job = run.jobs[index];
        JobResult& result = run.results[index];
        if (run.options.skipExisting && OutputIsCurrent(job.input, job.output, run.stamp)) {
            result.state = JobState::Skipped;
        } else {
            result.state =
                FilterOneFile(worker, job, result.reason) == FileOutcome::Done ? JobState::Done : JobState::Failed;
        }
        if (result.state == JobState::Failed && !run.options.keepGoing) run.stop.store(true);
        std::lock_guard<std::mutex> lock(run.mutex);
        ++(result.state == JobState::Done      ? run.counts.done
           : result.state == JobState::Skipped ? run.counts.skipped
                                               : run.counts.failed);
        run.changed.notify_one();
    }
    std::lock_guard<std::mutex> lock(run.mutex);
    --run.running;
    run.changed.notify_one();
}

// Falls back to 80 columns when the size cannot be had or is 0. RunBatch asks again at each
// redraw, so the bar follows a resized window.
int TerminalColumns() {
    struct winsize size {};
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// One record an input: state, input, output and reason, each ended by NUL,
// so that any name a file system allows comes through.
bool WriteReport(const std::string& path, const Run& run, const BatchList& list, std::string& error) {
    static const char* const kStates[] = {"left", "done", "skipped", "failed"};
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const std::string& field) {
        bytes.insert(bytes.end(), field.begin(), field.end());
        bytes.push_back(0);
    };
    for (const WalkFailure& failure : list.unwalked) {
        // The output field is empty but still written, so that a record keeps its four fields.
        add("failed"), add(failure.path), add(""), add(failure.reason);
    }
    for (size_t i = 0; i < run.jobs.size(); ++i) {
        add(kStates[static_cast<int>(run.results[i].state)]), add(run.jobs[i].input), add(run.jobs[i].output),
            add(run.results[i].reason);
    }
    if (path == "-") return io::WriteAll(STDOUT_FILENO, bytes.data(), bytes.size(), error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot open it";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the condition so that the file is closed even after a short write. It
    // also flushes what is buffered, so a full disk may show up only here.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int RunBatch(const ToolOptions& options, const morvinta::kit::Settings& settled) {
    const BatchOptions& batch = options.batch;
    BatchList list;
    std::string error;
    if (!GatherBatch(batch, list, error)) return ReportUsageError(error);
    std::error_code failure;
    std::filesystem::create_directories(batch.outputDir, failure);
    if (failure) {
        std::fprintf(stderr, "morvinta: %s: cannot create the folder: %s\n", batch.outputDir.c_str(),
                     failure.message().c_str());
        return kExitFailure;
    }
    // Has to come before the workers start: their own temporary files have names of the same form
    // and would be removed too.
    RemoveStaleTemporaries(list.jobs);
    InstallBatchCleanup();

    const auto start = std::chrono::steady_clock::now();
    Run run(list.jobs, batch);
    run.results.resize(list.jobs.size());
    // Folders that could not be walked count as inputs: 3 jobs and 1 such folder make a total of
    // 4, with 1 failed from the start.
    run.counts.total = static_cast<int64_t>(list.jobs.size() + list.unwalked.size());
    run.counts.failed = static_cast<int64_t>(list.unwalked.size());
    // A folder that could not be read is the first failure, before any file.
    if (!list.unwalked.empty() && !batch.keepGoing) run.stop.store(true);

    run.stamp = StampOf(settled);
    const int32_t threads = std::max<int32_t>(1, options.threads);
    // No more workers than jobs or output slots: 8 threads with 3 jobs make 3 workers. Without
    // jobs there are none, `running` stays 0 and the run goes straight to its summary.
    const int workerCount = static_cast<int>(
        std::min<size_t>(std::min<size_t>(static_cast<size_t>(threads), list.jobs.size()), kMaxBatchOutputs));
    SharedFilter shared;
    std::vector<std::unique_ptr<FileWorker>> workers;
    for (int i = 0; i < workerCount; ++i) {
        workers.push_back(std::make_unique<FileWorker>());
        FileWorker& worker = *workers.back();
        worker.slot = i;
        worker.shared = &shared;
        worker.stamp = run.stamp;
        worker.own.filter.settings = settled;
        if (options.cpuGiven) worker.own.filter.level = options.cpuLevel;
    }
    shared.opened.filter.settings = settled;
    if (options.cpuGiven) shared.opened.filter.level = options.cpuLevel;

    std::vector<std::thread> started;
    {
        // The workers and the pool never take the signals that clean up the outputs.
        CleanupSignalsBlocked blocked;
        // A thread inherits the signal mask of the one that creates it, so the pool and the
        // workers are both started inside this scope. The pool gets the full thread count even
        // when there are fewer workers, and the run goes on if it does not start.
        if (threads > 1 && workerCount > 0) {
            shared.pooled = morvinta::kit::StartStreamPool(shared.opened.filter.stream, threads, error);
        }
        try {
            for (auto& worker : workers) {
                {
                    // Counted here and not in Work, since the wait below could otherwise see 0
                    // before a new thread has run, and end too early.
                    std::lock_guard<std::mutex> lock(run.mutex);
                    ++run.running;
                }
                started.emplace_back(Work, std::ref(run), std::ref(*worker));
            }
        } catch (const std::system_error& problem) {
            std::lock_guard<std::mutex> lock(run.mutex);
            // Takes back the count for the thread that did not start. Those already started carry
            // on with the jobs; with none, the run ends here.
            --run.running;
            if (started.empty()) {
                std::fprintf(stderr, "morvinta: cannot start a thread: %s\n", problem.code().message().c_str());
                return kExitFailure;
            }
        }
    }

    const bool live = !options.quiet && ::isatty(STDERR_FILENO) == 1;
    auto seconds = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    {
        std::unique_lock<std::mutex> lock(run.mutex);
        auto drawn = start - std::chrono::seconds(1);
        while (run.running > 0) {
            // The mutex is released during the wait, so workers can update the counts. The 200 ms
            // limit keeps the times on the bar moving while a long file is filtered, and `running`
            // is looked at again after each wake-up.
            run.changed.wait_for(lock, std::chrono::milliseconds(live ? 200 : 1000));
            // Drawn at the first file done, then at most ten times a second.
            if (live && std::chrono::steady_clock::now() - drawn >= std::chrono::milliseconds(100)) {
                drawn = std::chrono::steady_clock::now();
                const std::string line = BatchProgressLine(run.counts, seconds(), TerminalColumns());
                std::fprintf(stderr, "\r\033[K%s", line.c_str());
                std::fflush(stderr);
            }
        }
    }
    for (std::thread& thread : started) thread.join();
    if (live) std::fprintf(stderr, "\r\033[K");

    // Failures are told even with --quiet: the summary's counts are not.
    for (const WalkFailure& unwalked : list.unwalked) {
        std::fprintf(stderr, "morvinta: %s: %s\n", unwalked.path.c_str(), unwalked.reason.c_str());
    }
    int64_t left = 0;
    for (size_t i = 0; i < list.jobs.size(); ++i) {
        const JobResult& result = run.results[i];
        if (result.state == JobState::Failed) {
            std::fprintf(stderr, "morvinta: %s: %s\n", list.jobs[i].input.c_str(), result.reason.c_str());
        }
        left += result.state == JobState::Left;
    }
    if (!options.quiet) {
        std::fprintf(stderr, "morvinta: %s\n", BatchSummaryLine(run.counts, seconds()).c_str());
        if (left > 0) {
            std::fprintf(stderr,
                         "morvinta: stopped at the first failure; %lld file%s not started "
                         "(--keep-going goes on past failures)\n",
                         static_cast<long long>(left), left == 1 ? "" : "s");
        }
    }
    if (!batch.report.empty() && !WriteReport(batch.report, run, list, error)) {
        std::fprintf(stderr, "morvinta: %s: cannot write the report: %s\n", batch.report.c_str(), error.c_str());
        return kExitFailure;
    }
    // Jobs are left over only after a stop, and a stop comes only from a failure, so the failed
    // count alone settles the exit code.
    return run.counts.failed > 0 ? kExitFailure : kExitSuccess;
}

}  // namespace morvinta::tool
