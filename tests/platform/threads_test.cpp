#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/event_queue.h"
#include "platform/sync_event.h"
#include "platform/worker_thread.h"

namespace lirra {
namespace {

constexpr int kAmpleMs = 60'000;

TEST(SyncEvent, LetsOneWaitThroughHoweverOftenItIsSet) {
  SyncEvent event;
  event.Set();
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(1));
}

TEST(WorkerThread, StopsOnRequestAndCanRunAgain) {
  WorkerThread thread;
  EXPECT_TRUE(thread.RequestStopAndWait(0));
  for (int run = 0; run < 2; ++run) {
    bool interrupted = false;
    ASSERT_TRUE(
        thread.Start([&] { interrupted = thread.IsCurrentThread() && !thread.Token().Sleep(kAmpleMs); }));
    EXPECT_FALSE(thread.StopRequested());
    EXPECT_FALSE(thread.Start([] {}));
    ASSERT_TRUE(thread.RequestStopAndWait(kAmpleMs));
    EXPECT_TRUE(interrupted);
  }
}

TEST(WorkerThread, AnAbandonedThreadOutlivesItsObject) {
  struct Shared {
    SyncEvent release, done;
    bool sawStop = false;
  };
  const auto shared = std::make_shared<Shared>();
  auto thread = std::make_unique<WorkerThread>();
  thread->Start([shared, token = thread->Token()] {
    shared->release.Wait();
    shared->sawStop = token.StopRequested();
    shared->done.Set();
  });
  EXPECT_FALSE(thread->RequestStopAndWait(0));
  thread.reset();
  shared->release.Set();
  ASSERT_TRUE(shared->done.Wait(kAmpleMs));
  EXPECT_TRUE(shared->sawStop);
}

TEST(EventQueue, KeepsOrderWhenDeliveryNestsAndLeavesNewEventsForNextTime) {
  EventQueue queue;
  std::string order;
  queue.Post([&] {
    order += '(';
    queue.DeliverPending();
    order += ')';
  });
  queue.Post([&] { order += 'b'; });
  EXPECT_TRUE(queue.DeliverPending());
  queue.Post([&] { queue.Post([&] { order += 'c'; }); });
  queue.DeliverPending();
  EXPECT_EQ(order, "(b)");

  queue.Close();
  queue.Post([&] { order += 'd'; });
  EXPECT_FALSE(queue.DeliverPending());
}

TEST(EventQueue, AHostThatSleepsBetweenWakeUpsMissesNothing) {
  constexpr int kEvents = 20'000;
  EventQueue queue;
  SyncEvent wakeUp;
  int delivered = 0;
  queue.Post([&] { ++delivered; });
  queue.SetWakeUp([&] { wakeUp.Set(); });
  WorkerThread worker;
  worker.Start([&] {
    for (int i = 1; i < kEvents; ++i) queue.Post([&delivered, i] { EXPECT_EQ(delivered++, i); });
  });
  while (delivered < kEvents) {
    ASSERT_TRUE(wakeUp.Wait(kAmpleMs));
    queue.DeliverPending();
  }
}

}  // namespace
}  // namespace lirra
