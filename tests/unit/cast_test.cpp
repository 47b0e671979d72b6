// cast_test.cpp -- the cast: adding at the front and the end, the full list, the three passes of
// the frame, two-frame retirement on both pages, and the whole-list operations.
// Owns the cast of each test; the fixture owns the views and loops.
#include "cast.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "actor_fixture.h"

namespace {

int FRAME = 0;            // the frame being run, counted by the fixture
int RETIRE_IN_FRAME = 0;  // the frame in which RETIRE sets deleting
int BEHAVIOUR_RUNS = 0;   // calls of COUNT and RETIRE

void COUNT(actor*) { ++BEHAVIOUR_RUNS; }
void RETIRE(actor* me) {
  ++BEHAVIOUR_RUNS;
  if (FRAME == RETIRE_IN_FRAME) me->signal.deleting = 1;
}

class CastTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    GAME_CAST = &cast_;  // as its constructor left it
    FRAME = 0;
    RETIRE_IN_FRAME = -1;
    BEHAVIOUR_RUNS = 0;
    Load({{"dot.l", {SOLID(2, 2, 3)}},
          {"big.l", {SOLID(6, 4, 6)}},
          {"fast.l", {SOLID(4, 1, 9)}, 1}});
  }
  void TearDown() override {
    cast_.kill_all();
    GAME_CAST = nullptr;  // the reset frees only what start-up would have made
  }

  // One frame of the main loop as far as the cast is concerned: draw on the hidden page, show it.
  void Frame() {
    ++FRAME;
    NON_DISPLAYED_PAGE = displayed_ ^ 1;
    cast_.doit();
    displayed_ = NON_DISPLAYED_PAGE;
  }

  actor* Add(actor_doit doit, const char* loop_name, int px, int py, unsigned char priority = 1,
             int x_step = 0) {
    actor* a = cast_.add(doit, nullptr, priority);
    Start(*a, loop_name, px, py, x_step);
    return a;
  }

  cast cast_;
  uint8_t displayed_ = 0;
};

TEST_F(CastTest, StartsEmptyAndIsTheGameCast) {
  cast other;
  EXPECT_EQ(GAME_CAST, &other);
  EXPECT_EQ(other.size, 0);
  EXPECT_EQ(other.cur_actor, 0);
  for (actor* a : other.the_actors) EXPECT_EQ(a, nullptr);
}

TEST_F(CastTest, PriorityZeroGoesToTheFrontOthersToTheEnd) {
  actor* a = cast_.add(nullptr, nullptr, 1);
  actor* b = cast_.add(nullptr, nullptr, 7);
  actor* c = cast_.add(COUNT, nullptr, 1);
  actor* front = cast_.add(nullptr, nullptr, 0);
  EXPECT_EQ(c->my_doit, COUNT);
  ASSERT_EQ(cast_.size, 4);
  const std::vector<actor*> list(cast_.the_actors, cast_.the_actors + 5);
  EXPECT_EQ(list, (std::vector<actor*>{front, a, b, c, nullptr}));
}

TEST_F(CastTest, TheThirtyFifthActorEndsTheProgram) {
  for (int i = 0; i < 33; ++i) cast_.add(nullptr, nullptr, 1);
  cast_.add(nullptr, nullptr, 0);  // the 34th, at the front: the spare entry takes the shift
  ASSERT_EQ(cast_.size, 34);
  EXPECT_EQ(cast_.the_actors[34], nullptr);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        cast_.add(nullptr, nullptr, 1);
      },
      ::testing::ExitedWithCode(1), "(^|\n)Cast full!\n$");
}

TEST_F(CastTest, ARetiredActorIsErasedFromEachPageOverTwoFramesThenDeleted) {
  actor* a = Add(RETIRE, "dot.l", 10, 10);
  RETIRE_IN_FRAME = 3;
  Frame();  // page 1
  Frame();  // page 0
  EXPECT_EQ(PIXEL(0, 10, 10), 3);
  EXPECT_EQ(PIXEL(1, 11, 11), 3);
  Frame();  // page 1: retires in its own behaviour, erased, not drawn
  EXPECT_EQ(PIXEL(1, 10, 10), BACKGROUND);
  EXPECT_EQ(PIXEL(1, 11, 11), BACKGROUND);
  EXPECT_EQ(PIXEL(0, 10, 10), 3);
  ASSERT_EQ(cast_.size, 1);
  EXPECT_EQ(a->signal.del_count, 1);
  Frame();  // page 0: erased there too, then deleted
  EXPECT_EQ(PIXEL(0, 10, 10), BACKGROUND);
  EXPECT_EQ(PIXEL(0, 11, 11), BACKGROUND);
  EXPECT_EQ(cast_.size, 0);
  EXPECT_EQ(cast_.the_actors[0], nullptr);
  EXPECT_EQ(BEHAVIOUR_RUNS, 3);  // not run once deleting
}

TEST_F(CastTest, OfTwoNeighboursReadyToGoTheFirstGoesNowTheSecondNextFrame) {
  actor* keep = Add(nullptr, "dot.l", 0, 0);
  actor* first = Add(nullptr, "dot.l", 10, 0);
  actor* second = Add(nullptr, "dot.l", 20, 0);
  for (actor* a : {first, second}) a->signal.deleting = a->signal.del_count = 1;
  cast_.cur_actor = 2;
  Frame();
  ASSERT_EQ(cast_.size, 2);
  EXPECT_EQ(cast_.the_actors[0], keep);
  EXPECT_EQ(cast_.the_actors[1], second);
  EXPECT_EQ(cast_.the_actors[2], nullptr);
  EXPECT_EQ(cast_.cur_actor, 1);
  Frame();
  ASSERT_EQ(cast_.size, 1);
  EXPECT_EQ(cast_.the_actors[0], keep);
  EXPECT_EQ(cast_.cur_actor, 0);
}

void SPAWN(actor* me) {
  if (me->signal.aux1) return;
  me->signal.aux1 = 1;
  actor* child = GAME_CAST->add(COUNT, nullptr, 1);
  unsigned char name[] = "dot.l";
  child->init(0, 0, 0, name, 2, 0);
  child->put_at_mapxy(50, 60, 1);
}

TEST_F(CastTest, AnActorAddedByABehaviourRunsAndIsDrawnInTheSameFrame) {
  Add(SPAWN, "dot.l", 0, 0);
  Frame();
  ASSERT_EQ(cast_.size, 2);
  EXPECT_EQ(BEHAVIOUR_RUNS, 1);
  EXPECT_EQ(cast_.the_actors[1]->width, 4);  // cycled
  EXPECT_EQ(PIXEL(1, 51, 61), 3);
}

void SHRINK_IN_FRAME_3(actor* me) {
  if (FRAME != 3) return;
  unsigned char name[] = "dot.l";
  me->new_loop(name, 0);
}

TEST_F(CastTest, AfterASizeChangeTheOldRectangleIsErasedOnEachPage) {
  Add(SHRINK_IN_FRAME_3, "big.l", 20, 20);  // 6 x 4, then 2 x 2
  Frame();
  Frame();
  EXPECT_EQ(PIXEL(0, 25, 23), 6);
  EXPECT_EQ(PIXEL(1, 25, 23), 6);
  Frame();  // page 1
  EXPECT_EQ(PIXEL(1, 25, 23), BACKGROUND);
  EXPECT_EQ(PIXEL(1, 21, 21), 3);
  EXPECT_EQ(PIXEL(1, 22, 21), BACKGROUND);
  EXPECT_EQ(PIXEL(0, 25, 23), 6);
  Frame();  // page 0: the old image there is erased whole as well
  EXPECT_EQ(PIXEL(0, 25, 23), BACKGROUND);
  EXPECT_EQ(PIXEL(0, 22, 21), BACKGROUND);
  EXPECT_EQ(PIXEL(0, 20, 20), 3);
  // From then on only the small rectangle: a mark beside it on page 1 survives.
  WRITEPIXELX(25, 23, PAGE_OFFSETS[1], 0x55);
  Frame();
  EXPECT_EQ(PIXEL(1, 25, 23), 0x55);
}

TEST_F(CastTest, AllErasingComesBeforeAnyDrawing) {
  Add(nullptr, "big.l", 40, 40);
  // Placed inside the first one's image and moving away: its first erase falls on that image.
  Add(nullptr, "dot.l", 41, 41, 1, 40);
  Frame();
  EXPECT_EQ(PIXEL(1, 42, 42), 6);
  EXPECT_EQ(PIXEL(1, 61, 41), 3);
}

TEST_F(CastTest, KillAllDeletesEveryActorAndLeavesThePages) {
  Add(nullptr, "dot.l", 5, 5);
  Add(nullptr, "dot.l", 9, 5, 0);
  Frame();
  Frame();
  cast_.kill_all();
  EXPECT_EQ(cast_.size, 0);
  EXPECT_EQ(cast_.the_actors[0], nullptr);
  EXPECT_EQ(cast_.the_actors[1], nullptr);
  EXPECT_EQ(PIXEL(0, 5, 5), 3);
  EXPECT_EQ(PIXEL(1, 10, 6), 3);
}

TEST_F(CastTest, ForceUpdateDrawsOnBothPagesAndKeepsThePage) {
  Add(nullptr, "dot.l", 30, 30);
  actor* gone = Add(nullptr, "dot.l", 40, 30);
  gone->signal.deleting = 1;
  NON_DISPLAYED_PAGE = 1;
  cast_.force_update();
  EXPECT_EQ(NON_DISPLAYED_PAGE, 1);
  EXPECT_EQ(PIXEL(0, 30, 30), 3);
  EXPECT_EQ(PIXEL(1, 31, 31), 3);
  EXPECT_EQ(PIXEL(0, 40, 30), STALE);
  EXPECT_EQ(PIXEL(1, 40, 30), STALE);
}

TEST_F(CastTest, ResetFastActorsDrawsFromSystemMemoryAgain) {
  actor* a = Add(nullptr, "fast.l", 10, 10);
  a->make_fast_actor();
  actor* b = Add(nullptr, "dot.l", 20, 10);
  DOWNLOAD_POS = 1234;
  cast_.reset_fast_actors();
  EXPECT_EQ(DOWNLOAD_POS, 48000);
  EXPECT_EQ(a->fast_actor, 0);
  EXPECT_EQ(b->fast_actor, 0);
  EXPECT_EQ(THE_PRELOADS->find("fast.l")->is_fast, 0);
  Frame();
  EXPECT_EQ(PIXEL(1, 13, 10), 9);
}

}  // namespace
