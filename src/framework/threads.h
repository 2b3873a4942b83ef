// Work spread over the cores the process may run on: the search of a fit's widest texts, the rewrite of
// the records an open fills.
#pragma once

#include <cstddef>
#include <functional>

namespace threads {

// The cores this process may run on: it may be held to fewer than the machine has, and a thread more than
// there are cores only keeps memory of its own.
std::size_t UsableCores();

// Runs work(lane) for each lane below `lanes`, each on a thread of its own, and meanwhile(started) on the
// calling thread once the threads are started (`started` of them: a system that can start no more leaves
// the rest to the calling thread, which runs them after meanwhile). Returns once every lane has ended,
// throwing the first failure of a lane or of meanwhile.
void RunLanes(std::size_t lanes, const std::function<void(std::size_t)>& work,
              const std::function<void(std::size_t)>& meanwhile = {});

// Runs work(begin, end) over [0, count) in parts of about `partSize`, on as many threads as there are
// usable cores (the calling thread among them), each thread taking the next part as it ends the last.
void ForEachPart(std::size_t count, std::size_t partSize, const std::function<void(std::size_t, std::size_t)>& work);

} // namespace threads
