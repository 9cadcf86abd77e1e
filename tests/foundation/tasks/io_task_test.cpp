#include "foundation/tasks/io_task.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tasks/io_task_registry.h"
#include "platform/event_queue.h"
#include "platform/worker_thread.h"

namespace lirra {
namespace {

class IoTaskTest : public testing::Test {
 protected:
  // Notes "!" and its name when it fails, and "~" and its name when it is deleted.
  struct Task : IoTask {
    Task(IoTaskTest& test, char name, Player* owner)
        : IoTask(test.registry, owner), log(test.log), name(name) {}
    ~Task() override { log += {'~', name}; }
    Movie* Consumer() const override { return movie; }
    void RequestStop() override { worker.RequestStop(); }
    void OnFail() override {
      Detach();
      if (onFail) onFail();
      log += {'!', name};
    }

    std::string& log;
    char name;
    Movie* movie = nullptr;
    std::function<void()> onFail;
    WorkerThread worker;
  };

  // Owners and movies are only compared.
  char keys[3] = {};
  Player* const player = reinterpret_cast<Player*>(&keys[0]);
  Player* const otherPlayer = reinterpret_cast<Player*>(&keys[1]);
  Movie* const movie = reinterpret_cast<Movie*>(&keys[2]);

  std::string log;
  const std::shared_ptr<EventQueue> events = std::make_shared<EventQueue>();
  IoTaskRegistry registry{events};
};

TEST_F(IoTaskTest, IsDeletedOnlyWhenBothFinishedAndDetached) {
  auto* task = new Task(*this, 'a', player);
  registry.PurgeFinished();
  ASSERT_EQ(registry.FindLive(1), task);
  task->SetFinished(false);
  task->Detach();
  registry.PurgeFinished();
  EXPECT_EQ(registry.FindLive(1), nullptr);
  ASSERT_EQ(log, "");
  task->SetFinished(true);
  registry.PurgeFinished();
  EXPECT_EQ(log, "~a");
  EXPECT_EQ((new Task(*this, 'b', player))->Id(), 2u);
}

TEST_F(IoTaskTest, EventsReachOnlyALiveTaskWhichSurvivesThem) {
  auto* task = new Task(*this, 'a', player);
  task->onFail = [&] { registry.PurgeFinished(); };
  task->Post([task] { task->OnFail(); });
  task->Post([task] { task->OnFail(); });
  events->DeliverPending();
  EXPECT_EQ(log, "!a");
}

TEST_F(IoTaskTest, UnloadingSkipsATaskThatAnEarlierFailureDeleted) {
  auto* older = new Task(*this, 'a', player);
  auto* newer = new Task(*this, 'b', player);
  new Task(*this, 'c', player);
  older->movie = newer->movie = movie;
  newer->onFail = [&] {
    older->Detach();
    registry.PurgeFinished();
  };
  registry.NotifyMovieUnloaded(movie);
  EXPECT_EQ(log, "~a!b");
}

TEST_F(IoTaskTest, CancellingWaitsForWorkersAndSparesOtherOwners) {
  auto* task = new Task(*this, 'a', player);
  new Task(*this, 'b', otherPlayer);
  task->SetFinished(false);
  task->worker.Start([task, token = task->worker.Token()] {
    token.Sleep(60'000);
    task->SetFinished(true);
  });
  registry.CancelOwner(player, 60'000);
  EXPECT_EQ(log, "!a~a");
}

TEST_F(IoTaskTest, ATaskThatOutlivesItsOwnerForgetsIt) {
  auto* task = new Task(*this, 'a', player);
  task->SetFinished(false);
  registry.CancelOwner(player, 5);
  ASSERT_EQ(log, "!a");
  EXPECT_EQ(task->Owner(), nullptr);
  task->SetFinished(true);
}

}  // namespace
}  // namespace lirra
