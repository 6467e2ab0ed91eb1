// Judging the list in worker processes, one per processor: the console layer
// holds the state of one run, so processes, not threads. Entry i goes to
// worker i mod n; the parent takes the messages back in list order.
#pragma once

#include <functional>

#include "compare/dialogue_list.hpp"
#include "compare/session.hpp"

namespace compare {

using Deliver = std::function<bool(const Message&)>;  // false: stop

// Walks the list in this process.
void Judge_Here(const Dialogue_List& list, Session& session, const Deliver& deliver);

// Walks it in jobs worker processes. False when a worker could not be started
// or broke off.
bool Judge_In_Workers(const Dialogue_List& list, Session& session, int jobs, const Deliver& deliver);

}  // namespace compare
