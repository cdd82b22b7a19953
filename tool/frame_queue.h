// A blocking hand-over of frame slots between the stages of a stream.
#ifndef MORVINTA_TOOL_FRAME_QUEUE_H
#define MORVINTA_TOOL_FRAME_QUEUE_H

#include <condition_variable>
#include <deque>
#include <mutex>

namespace morvinta::tool {

// Holds at most as many items as there are slots in circulation, so pushing
// never waits.
template <typename Item>
struct FrameQueue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Item> items;
    bool closed = false;
};

template <typename Item>
void PushFrame(FrameQueue<Item>& queue, Item item) {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.items.push_back(item);
    queue.ready.notify_one();
}

// No more items will come; waiting takers get false once the queue is empty.
template <typename Item>
void CloseFrames(FrameQueue<Item>& queue) {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.closed = true;
    queue.ready.notify_all();
}

// Waits for the next item; false when the queue is closed and empty.
template <typename Item>
bool PopFrame(FrameQueue<Item>& queue, Item& item) {
    std::unique_lock<std::mutex> lock(queue.mutex);
    queue.ready.wait(lock, [&] { return !queue.items.empty() || queue.closed; });
    if (queue.items.empty()) return false;
    item = queue.items.front();
    queue.items.pop_front();
    return true;
}

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_FRAME_QUEUE_H
