// Judging in worker processes: the console layer holds the state of one
// run, so processes, not threads. This process hands each order to a worker
// in turn (order i to worker i mod n), a bounded number ahead, and takes the
// messages back in the order given. A worker that cannot start or that ends
// early leaves its orders to this process.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "compare/dialogue_list.hpp"
#include "compare/session.hpp"

namespace compare {

using Deliver = std::function<bool(const Message&)>;  // false: stop
using Warn = std::function<void(const std::string&)>;
// Answers an order, in a worker or in this process.
using Process_Order = std::function<void(const std::string& order, Message& m)>;

// Orders answered by worker processes and delivered in the order given.
// Memory stays bounded: at most a window of orders per worker is pending.
class Worker_Pool {
 public:
  Worker_Pool(Process_Order process, Deliver deliver, Warn warn);
  ~Worker_Pool();
  Worker_Pool(const Worker_Pool&) = delete;
  Worker_Pool& operator=(const Worker_Pool&) = delete;

  // Starts jobs workers; warn tells why fewer start than asked.
  void Start(int jobs);
  // An order for a worker (answered here when none is left); false once
  // deliver has said stop.
  bool Give(const std::string& order);
  // An answer made here, delivered in its turn.
  bool Give_Answer(Message m);
  // Delivers every answer not yet delivered.
  bool Finish();

 private:
  class Dispatcher;
  std::unique_ptr<Dispatcher> D_;
};

// The workers for a -j of asked (0: one per processor, at most 8).
int Worker_Count(int asked);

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
