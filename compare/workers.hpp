// Judging the list in worker processes: the console layer holds the state
// of one run, so processes, not threads. This process walks the list once
// and hands each entry to a worker in turn (entry i to worker i mod n), a
// bounded number ahead, and takes the messages back in list order. A worker
// that cannot start or that ends early leaves its entries to this process.
#pragma once

#include <functional>
#include <string>

#include "compare/dialogue_list.hpp"
#include "compare/session.hpp"

namespace compare {

using Deliver = std::function<bool(const Message&)>;  // false: stop
using Warn = std::function<void(const std::string&)>;

// Walks the list in this process.
void Judge_Here(Dialogue_List& list, Session& session, const Deliver& deliver);

// Walks it with jobs worker processes; warn tells why fewer work than asked.
void Judge_In_Workers(Dialogue_List& list, Session& session, int jobs, const Deliver& deliver, const Warn& warn);

// The same for the entries a walk gives, in its order, until visit returns
// false; the workers find in list the entries that are not files.
using Visit = std::function<bool(const Dialogue_Item&)>;
using Walk = std::function<void(const Visit&)>;
void Judge_In_Workers(const Dialogue_List& list, const Walk& walk, Session& session, int jobs, const Deliver& deliver,
                      const Warn& warn);

}  // namespace compare
