#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>

#include "eng/actions/Actions.h"
#include "eng/actions/SmallFunction.h"
#include "eng/core/Scene.h"
#include "eng/testkit/Harness.h"

using eng::SmallFunction;

namespace {

// A capture that counts its live copies and adds its id to a sum when called.
template <size_t Padding>
struct Counted {
    static inline int live = 0;
    int id;
    int* sum;
    std::array<char, Padding> padding{};
    Counted(int i, int* s) : id(i), sum(s) { ++live; }
    Counted(const Counted& o) : id(o.id), sum(o.sum) { ++live; }
    Counted(Counted&& o) noexcept : id(o.id), sum(o.sum) { ++live; }
    ~Counted() { --live; }
    void operator()() const { *sum += id; }
};

using Small = Counted<8>;   // kept inside
using Large = Counted<96>;  // beyond the room inside: on the heap

template <class Capture>
void copiesMovesAndResetsKeepTheCaptureAlive() {
    int sum = 0;
    {
        SmallFunction<void(), 48> a = Capture(1, &sum);
        EXPECT_EQ(Capture::live, 1);
        SmallFunction<void(), 48> b = a;  // copy
        EXPECT_EQ(Capture::live, 2);
        SmallFunction<void(), 48> c = std::move(a);  // move leaves the source empty
        EXPECT_FALSE(a);
        EXPECT_EQ(Capture::live, 2);
        b();
        c();
        EXPECT_EQ(sum, 2);
        c = b;  // copy-assign over a full one
        EXPECT_EQ(Capture::live, 2);
        b = SmallFunction<void(), 48>(Capture(10, &sum));  // move-assign over a full one
        b();
        EXPECT_EQ(sum, 12);
        c = nullptr;
        EXPECT_FALSE(c);
        EXPECT_EQ(Capture::live, 1);
        c = c;  // self-assignment of an empty one
        b = b;  // and of a full one
        b();
        EXPECT_EQ(sum, 22);
    }
    EXPECT_EQ(Capture::live, 0);
}

}  // namespace

TEST(SmallFunction, CapturesInsideAndOnTheHeapLiveAsLongAsTheirFunction) {
    copiesMovesAndResetsKeepTheCaptureAlive<Small>();
    copiesMovesAndResetsKeepTheCaptureAlive<Large>();
}

TEST(SmallFunction, EmptyStatesMatchStdFunction) {
    SmallFunction<int(int), 48> none;
    EXPECT_FALSE(none);
    EXPECT_THROW(none(1), std::bad_function_call);
    // An empty std::function and a null pointer stay empty rather than wrapping nothing.
    EXPECT_FALSE((SmallFunction<int(int), 48>(std::function<int(int)>{})));
    int (*nullFn)(int) = nullptr;
    EXPECT_FALSE((SmallFunction<int(int), 48>(nullFn)));

    SmallFunction<int(int), 48> twice = [](int x) { return 2 * x; };
    EXPECT_EQ(twice(21), 42);
    SmallFunction<int(int), 48> wrapped = std::function<int(int)>([](int x) { return x + 1; });
    EXPECT_EQ(wrapped(41), 42);
}

TEST(SmallFunction, CallFuncRunsLambdasAndSkipsAnEmptyFunction) {
    eng::testkit::Harness harness;
    eng::Scene* scene = harness.runEmptyScene();
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    int sum = 0;
    std::array<int, 8> big{1, 2, 3, 4, 5, 6, 7, 8};  // a closure too large for std::function's own room
    node->runAction(eng::Sequence::create(eng::CallFunc::create([&sum, big] {
                                              for (int v : big)
                                                  sum += v;
                                          }),
                                          eng::CallFunc::create(std::function<void()>{}),
                                          eng::CallFunc::create([&sum] { sum += 100; })));
    harness.step(1.f / 60.f);
    EXPECT_EQ(sum, 136);
}
