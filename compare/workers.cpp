/*
 * Judges orders in forked worker processes, each connected by one pipe for orders and one for
 * messages, and hands the answers back strictly in the order the orders were given. Dispatcher
 * gives orders to workers in turn, holds them in each worker's Pending, and writes them only when
 * an answer is wanted. It keeps every entry in one queue and delivers the oldest by reading that
 * worker's next message, which works because each worker answers its own orders in order. A
 * per-worker window, the pipe's capacity and a cap on the queue keep both sides from blocking on
 * each other. Entries of a worker that died are judged again in the main process.
 */
#include "compare/workers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "compare/child_process.hpp"
#include "compare/write_all.hpp"

namespace compare {

namespace {

// Entries handed to one worker and not yet answered, at most.
constexpr int Window = 64;
// A worker's messages go out in batches, to spare the system calls.
constexpr std::size_t Batch_Bytes = 1 << 15;

// An entry of the list as an order: which entry to judge.
struct Order_Head {
  // The head goes through the pipe as raw bytes, which the forked worker, running the same
  // program, reads with the same layout.
  std::uint32_t Kind;
  std::int32_t Operand;
  std::uint32_t Path_Size;
  std::uint64_t Device;  // a file of a folder as listed
  std::uint64_t Inode;
};

// Each order goes to a worker as its size, then its bytes.
using Order_Size = std::uint32_t;

// A message is this head followed by Out, Err and Name, in that order and at the sizes given here.
struct Message_Head {
  std::uint64_t Groups;
  std::uint32_t Out_Size;
  std::uint32_t Err_Size;
  std::uint32_t Name_Size;
  std::uint32_t Told_Apart;
  std::uint8_t Dialogue;
  std::uint8_t Trouble;
  std::uint8_t Reference_Failed_Early;
  std::uint8_t Out_Of_Memory;  // the worker ran out: the run ends
};

std::string Order_Of(const Dialogue_Item& item) {
  Order_Head h{static_cast<std::uint32_t>(item.What), item.Operand,
               static_cast<std::uint32_t>(item.What == Dialogue_Item::Kind::File ? item.Path.size() : 0),
               static_cast<std::uint64_t>(item.Device), static_cast<std::uint64_t>(item.Inode)};
  // Decode treats every byte after the head as the path, so only File items carry one.
  std::string order(reinterpret_cast<const char*>(&h), sizeof h);
  if (item.What == Dialogue_Item::Kind::File) order += item.Path;
  return order;
}

void Pack(std::string& batch, const Message& m) {
  Message_Head h{m.Groups,
                 static_cast<std::uint32_t>(m.Out.size()),
                 static_cast<std::uint32_t>(m.Err.size()),
                 static_cast<std::uint32_t>(m.Name.size()),
                 m.Told_Apart,
                 static_cast<std::uint8_t>(m.Dialogue),
                 static_cast<std::uint8_t>(m.Trouble),
                 static_cast<std::uint8_t>(m.Reference_Failed_Early),
                 0};
  batch.append(reinterpret_cast<const char*>(&h), sizeof h);
  batch += m.Out;
  batch += m.Err;
  batch += m.Name;
}

// Reads a pipe through a buffer.
class Reader {
 public:
  explicit Reader(int fd) : Fd_(fd) {}
  // Fills exactly n bytes, refilling the buffer as needed and retrying after EINTR. It returns
  // false on end of file or error, possibly after copying part of the data.
  bool Read(char* data, std::size_t n) {
    while (n > 0) {
      if (Pos_ == End_) {
        ssize_t got = ::read(Fd_, Buffer_.data(), Buffer_.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        Pos_ = 0;
        End_ = static_cast<std::size_t>(got);
      }
      std::size_t take = std::min(n, End_ - Pos_);
      std::memcpy(data, Buffer_.data() + Pos_, take);
      Pos_ += take;
      data += take;
      n -= take;
    }
    return true;
  }
  // True while bytes already read are still waiting, meaning the next Read needs no system call.
  bool Buffered() const { return Pos_ < End_; }

 private:
  int Fd_;
  std::vector<char> Buffer_ = std::vector<char>(1 << 16);
  std::size_t Pos_ = 0, End_ = 0;
};

bool Receive(Reader& in, Message& m) {
  Message_Head h{};
  if (!in.Read(reinterpret_cast<char*>(&h), sizeof h)) return false;
  m.Out.resize(h.Out_Size);
  m.Err.resize(h.Err_Size);
  m.Name.resize(h.Name_Size);
  // The sizes come from the worker, and the strings are resized before their bytes are read into
  // them.
  if (!in.Read(m.Out.data(), h.Out_Size) || !in.Read(m.Err.data(), h.Err_Size) || !in.Read(m.Name.data(), h.Name_Size))
    return false;
  m.Groups = h.Groups;
  m.Told_Apart = h.Told_Apart;
  m.Dialogue = h.Dialogue != 0;
  m.Trouble = h.Trouble != 0;
  m.Reference_Failed_Early = h.Reference_Failed_Early != 0;
  // A worker that ran out of memory turns into std::bad_alloc in this process, which ends the run.
  if (h.Out_Of_Memory != 0) throw std::bad_alloc{};
  return true;
}

Dialogue_Item Item_Of(const Dialogue_List& list, const Order_Head& h, std::string path) {
  const auto kind = static_cast<Dialogue_Item::Kind>(h.Kind);
  // An item that is not a file, or a file sent without a path, is rebuilt from its operand through
  // the list.
  if (kind != Dialogue_Item::Kind::File || path.empty()) return list.Operand_Item(h.Operand);
  Dialogue_Item item;
  item.Operand = h.Operand;
  item.Path = std::move(path);
  item.Name = item.Path;
  item.Device = static_cast<dev_t>(h.Device);
  item.Inode = static_cast<ino_t>(h.Inode);
  return item;
}

Dialogue_Item Decode(const Dialogue_List& list, const std::string& order) {
  Order_Head h{};
  std::memcpy(&h, order.data(), sizeof h);
  return Item_Of(list, h, order.substr(sizeof h));
}

// A worker: answers the orders it is given, in order, until they end. Its
// messages go out before it waits for more orders. Out of memory, it says
// so in a head of its own, which needs none.
[[noreturn]] void Work(const Process_Order& process, int orders, int messages);

// Any exception ends the worker with status 1. For bad_alloc it first writes a zeroed head with
// only the out-of-memory flag set, built on the stack, so that Receive in the main process throws.
[[noreturn]] void Work_Or_Say(const Process_Order& process, int orders, int messages) {
  try {
    Work(process, orders, messages);
  } catch (const std::bad_alloc&) {
    Message_Head h{};
    h.Out_Of_Memory = 1;
    (void)::write(messages, &h, sizeof h);
  } catch (...) {
  }
  ::_exit(1);
}

void Work(const Process_Order& process, int orders, int messages) {
  Reader in(orders);
  std::string batch;
  std::string order;
  for (;;) {
    // The batch goes out before any read that might wait. The main process may be waiting for
    // these answers before it sends more orders, and without this flush both would wait forever.
    if (!in.Buffered() && !batch.empty()) {
      if (!Write_All(messages, batch)) ::_exit(1);
      batch.clear();
    }
    Order_Size size = 0;
    // End of the orders pipe between orders is the normal end. The final Write_All sends what is
    // left, and the worker exits with 0 only if that write succeeds.
    if (!in.Read(reinterpret_cast<char*>(&size), sizeof size)) break;
    order.resize(size);
    // A pipe that ends partway through an order ends the worker with status 1.
    if (!in.Read(order.data(), order.size())) ::_exit(1);
    Message m;
    process(order, m);
    Pack(batch, m);
    // Flushing at 32 KiB keeps a long run of buffered orders from holding back every answer.
    if (batch.size() >= Batch_Bytes) {
      if (!Write_All(messages, batch)) ::_exit(1);
      batch.clear();
    }
  }
  ::_exit(Write_All(messages, batch) ? 0 : 1);
}

// Room is the capacity of the orders pipe. Unanswered is kept within it (except for an order given
// to an idle worker), so the main process never blocks writing to a worker busy writing messages.
struct Worker {
  pid_t Pid = -1;
  int Orders = -1;       // this process writes
  int Messages = -1;     // this process reads
  std::size_t Room = 0;  // of the order pipe
  Reader In{-1};
  std::string Pending;         // orders not yet written
  std::size_t Unanswered = 0;  // bytes of orders given and not answered
  int Waiting = 0;             // entries given and not answered
  bool Alive = false;
};

// An order handed out, in the order given: to a worker, or answered here.
struct Entry {
  int Worker = -1;
  std::string Order;  // as sent: its size, then its bytes
  Message Done;       // Worker -1: the message
};

}  // namespace

// Keeps the pool's state: the workers, the count still alive, whose turn is next, and the queue of
// entries in the order they were given.
class Worker_Pool::Dispatcher {
 public:
  Dispatcher(Process_Order process, Deliver deliver, Warn warn)
      : Process_(std::move(process)), Deliver_(std::move(deliver)), Warn_(std::move(warn)) {}
  ~Dispatcher() { Stop(); }
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Stops at the first worker that fails to start. With none started, Alive_ stays 0 and Give
  // judges every order in this process.
  void Start(int jobs) {
    int error = 0;
    for (int w = 0; w < jobs; ++w) {
      if (!Start_One(error)) break;
    }
    if (static_cast<int>(Workers_.size()) < jobs) {
      Warn_(std::to_string(Workers_.size()) + " of " + std::to_string(jobs) + " worker processes started (" +
            std::strerror(error) + ")" + (Workers_.empty() ? "; judging in one process" : ""));
    }
  }

  bool Give(const std::string& order) {
    if (Alive_ == 0) {
      Message m;
      Process_(order, m);
      return Give_Answer(std::move(m));
    }
    // The frame is a 4-byte size followed by the order; Work reads it back in the same form.
    std::string sent(sizeof(Order_Size), '\0');
    const auto size = static_cast<Order_Size>(order.size());
    std::memcpy(sent.data(), &size, sizeof size);
    sent += order;
    int w = Next_;
    // Orders never fill a worker's pipe: a write here never waits for a
    // worker that itself waits for this process to read its messages.
    while (Alive_ > 0 && (!Workers_[w].Alive || Workers_[w].Waiting >= Window ||
                          (Workers_[w].Unanswered > 0 && Workers_[w].Unanswered + sent.size() > Workers_[w].Room))) {
      // Delivering the oldest entry is the only way to free a full worker, since it may answer one
      // of that worker's orders. A queue that holds a full worker's entries is never empty, so
      // this call has an entry to deliver.
      if (Workers_[w].Alive && !Deliver_Oldest()) return false;
      if (!Workers_[w].Alive) w = (w + 1) % static_cast<int>(Workers_.size());
    }
    // Every worker died while the loop waited, so the order goes back through Give, which then
    // takes the in-process branch.
    if (Alive_ == 0) return Give(order);
    Worker& k = Workers_[w];
    // The order is only queued on the worker here; it is written by Send_Pending, at the next
    // Deliver_Oldest.
    k.Pending += sent;
    k.Unanswered += sent.size();
    ++k.Waiting;
    Queue_.push_back({w, std::move(sent), {}});
    Next_ = (w + 1) % static_cast<int>(Workers_.size());
    return Keep_Bounded();
  }

  // An answer made in this process still waits its turn in the queue, so it never overtakes
  // earlier orders.
  bool Give_Answer(Message m) {
    Entry e;
    e.Done = std::move(m);
    Queue_.push_back(std::move(e));
    return Keep_Bounded();
  }

  bool Finish() {
    while (!Queue_.empty()) {
      if (!Deliver_Oldest()) return false;
    }
    return true;
  }

 private:
  // The queue holds at most 64 entries per worker plus 64 more; with 4 workers that is 320 before
  // the oldest must go out.
  bool Keep_Bounded() {
    while (Queue_.size() > static_cast<std::size_t>(Window) * (Workers_.size() + 1)) {
      if (!Deliver_Oldest()) return false;
    }
    return true;
  }

  // O_CLOEXEC keeps the pipes out of any program a child runs. The new worker closes the other
  // workers' pipe ends so that, once the main process closes a worker's orders pipe, that worker
  // sees end of file.
  bool Start_One(int& error) {
    int orders[2], messages[2];
    if (::pipe2(orders, O_CLOEXEC) != 0) {
      error = errno;
      return false;
    }
    if (::pipe2(messages, O_CLOEXEC) != 0) {
      error = errno;
      ::close(orders[0]);
      ::close(orders[1]);
      return false;
    }
    pid_t pid = Fork_Child();
    if (pid == 0) {
      ::close(orders[1]);
      ::close(messages[0]);
      for (const Worker& k : Workers_) {
        ::close(k.Orders);
        ::close(k.Messages);
      }
      Work_Or_Say(Process_, orders[0], messages[1]);
    }
    // errno is saved before the close calls can change it, and only matters when the fork failed.
    error = errno;
    ::close(orders[0]);
    ::close(messages[1]);
    if (pid < 0) {
      ::close(orders[1]);
      ::close(messages[0]);
      return false;
    }
    Worker k;
    k.Pid = pid;
    k.Orders = orders[1];
    k.Messages = messages[0];
    // F_GETPIPE_SZ is specific to Linux; 4096 bytes is assumed when the query fails.
    int room = ::fcntl(orders[1], F_GETPIPE_SZ);
    k.Room = room > 0 ? static_cast<std::size_t>(room) : 4096;
    k.In = Reader(messages[0]);
    k.Alive = true;
    Workers_.push_back(std::move(k));
    ++Alive_;
    return true;
  }

  // Hands every worker the orders it has pending. A worker that has ended
  // raises SIGPIPE here, which must not end this process: it is held, and
  // taken back if it came.
  void Send_Pending() {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &pipe_signal, &before);
    for (Worker& k : Workers_) {
      if (k.Alive && !k.Pending.empty()) {
        bool sent = Write_All(k.Orders, k.Pending);
        k.Pending.clear();
        if (!sent) {
          // A zero timeout takes any pending SIGPIPE without waiting, so restoring the mask does
          // not deliver it.
          const timespec none{0, 0};
          while (::sigtimedwait(&pipe_signal, nullptr, &none) < 0 && errno == EINTR) {
          }
          // Pending is already cleared, and this worker's queued entries are judged again by Lost.
          Lost(k);
        }
      }
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }

  // A worker ended early: its entries are judged here.
  void Lost(Worker& k) {
    if (!k.Alive) return;
    k.Alive = false;
    --Alive_;
    // The worker's index is taken from its address in Workers_, which is what Entry::Worker holds.
    const int w = static_cast<int>(&k - Workers_.data());
    ::kill(k.Pid, SIGKILL);
    Reap_Child(k.Pid);
    ::close(k.Orders);
    ::close(k.Messages);
    k.Pid = -1;
    Warn_("a worker process ended early; its dialogues are judged in the main process");
    for (Entry& e : Queue_) {
      if (e.Worker != w) continue;
      e.Worker = -1;
      // The order is judged again here with its 4-byte size prefix removed, and its message is
      // stored in the entry. Its place in the queue does not change.
      Process_(e.Order.substr(sizeof(Order_Size)), e.Done);
    }
  }

  bool Deliver_Oldest() {
    // Writes all pending orders first, so the worker holding the oldest entry has its order and
    // will answer.
    Send_Pending();
    Entry& e = Queue_.front();
    if (e.Worker >= 0) {
      Worker& k = Workers_[e.Worker];
      // Blocks until that worker's next message, which belongs to this entry because each worker
      // answers in the order it is given.
      if (!Receive(k.In, e.Done)) {
        Lost(k);  // e is now judged here
      } else {
        // Removes the same framed size that Give added.
        k.Unanswered -= e.Order.size();
        --k.Waiting;
      }
    }
    Message m = std::move(e.Done);
    Queue_.pop_front();
    return Deliver_(m);
  }

  // Closing the orders pipe lets a worker end on its own; SIGTERM and the reap follow. Workers
  // already lost have Pid -1 and are skipped.
  void Stop() {
    for (Worker& k : Workers_) {
      if (k.Pid < 0) continue;
      ::close(k.Orders);
      ::close(k.Messages);
      ::kill(k.Pid, SIGTERM);
      Reap_Child(k.Pid);
    }
    Workers_.clear();
  }

  Process_Order Process_;
  Deliver Deliver_;
  Warn Warn_;
  std::vector<Worker> Workers_;
  int Alive_ = 0;
  int Next_ = 0;
  std::deque<Entry> Queue_;
};

// The Dispatcher sits behind a pointer, and the pool's destructor stops its workers through
// ~Dispatcher.
Worker_Pool::Worker_Pool(Process_Order process, Deliver deliver, Warn warn)
    : D_(std::make_unique<Dispatcher>(std::move(process), std::move(deliver), std::move(warn))) {}
Worker_Pool::~Worker_Pool() = default;
void Worker_Pool::Start(int jobs) { D_->Start(jobs); }
bool Worker_Pool::Give(const std::string& order) { return D_->Give(order); }
bool Worker_Pool::Give_Answer(Message m) { return D_->Give_Answer(std::move(m)); }
bool Worker_Pool::Finish() { return D_->Finish(); }

int Worker_Count(int asked) {
  // A positive request is used as given; otherwise the online CPU count is used, clamped to 1–8.
  if (asked > 0) return asked;
  const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
  return cpus < 1 ? 1 : cpus > 8 ? 8 : static_cast<int>(cpus);
}

void Judge_Here(Dialogue_List& list, Session& session, const Deliver& deliver) {
  // Every item is judged and delivered in this process, one at a time, in list order.
  list.For_Each([&](const Dialogue_Item& item) {
    Message m;
    session.Process(item, m);
    return deliver(m);
  });
}

void Judge_In_Workers(Dialogue_List& list, Session& session, int jobs, const Deliver& deliver, const Warn& warn) {
  Judge_In_Workers(
      list, [&](const Visit& visit) { list.For_Each(visit); }, session, jobs, deliver, warn);
}

void Judge_In_Workers(const Dialogue_List& list, const Walk& walk, Session& session, int jobs, const Deliver& deliver,
                      const Warn& warn) {
  // A worker rebuilds the item from its order and judges it in its own process.
  Worker_Pool pool([&](const std::string& order, Message& m) { session.Process(Decode(list, order), m); }, deliver,
                   warn);
  pool.Start(jobs);
  bool going = true;
  walk([&](const Dialogue_Item& item) {
    // Trouble items are judged in this process, and their answers are queued in their place.
    if (item.What != Dialogue_Item::Kind::Trouble) return going = pool.Give(Order_Of(item));
    Message m;
    session.Process(item, m);
    return going = pool.Give_Answer(std::move(m));
  });
  // After a failed write the queue is left undelivered, and the pool's destructor stops the
  // workers.
  if (going) pool.Finish();
}

}  // namespace compare
