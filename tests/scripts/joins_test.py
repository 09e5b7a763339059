#!/usr/bin/env python3
"""Plants in a small tree of its own the values and functions scripts/joins
must list (a member read and never written, one only a test writes, a
setter only a test calls, a member written and never read) beside members
written in each way the program writes them and functions reached in each
way it reaches them, which it must not list; and checks the reviewed list's
mechanics (a kept entry passes, an unkept or a stale one fails).

    python3 tests/scripts/joins_test.py
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "joins")

WORK_H = """#pragma once
#include <cstdint>
#include <vector>

namespace Game {

struct Inner {
    int depth = 0;
};

class Label {
public:
    Label& operator=(const char* text);
    const char* Text() const { return m_text; }

private:
    const char* m_text = "";
};

struct Row3 {
    int v[3];
};

int* ArenaOf();

struct Service {
    int* arena = ArenaOf();
};

struct Span {
    int first;
    int count;
};

template <class T>
Span SpanOf(T first)
{
    return Span{first, 2};
}

struct Node {
    int parent;
};

template <class T>
struct Hook {
    T function;
    void* context;
};

template <class T>
struct Scratch {
    Scratch() { data = room; }
    T* Data() const { return data; }

    T room[4];
    T* data = nullptr;
};

struct PlayerWork {
    uint32_t hitFlags = 0;
    bool carefulFlag = false;
    int assigned = 0;
    int compound = 0;
    int incremented = 0;
    int addressed = 0;
    int byReference = 0;
    std::vector<int> pushed;
    int element[3] = {};
    Inner inner;
    int boundReference = 0;
    int loopReference[2] = {};
    int returnedReference = 0;
    int pointerToMember = 0;
    Label label;
    int filled[4] = {};
    int grid[2][2] = {};
    int filledByFill[2] = {};
    int resetByName = 0;
    Row3 row;
    int written = 0;
    static int staticCount;
};

struct HitRecord {
    int kind;
    int power;
    int reach;
};

struct Targeted {
    int front = 0;
    int back = 0;
};

struct FileHeader {
    uint32_t magic;
    uint32_t size;
};

struct ViewTail {
    uint32_t tail;
};

struct ViewRecord {
    uint32_t count;
    uint32_t offset;
    ViewTail nested;
};

template <class T>
struct Holder {
    T* target;
};

template <class T>
int Hold(T* value)
{
    Holder<T> holder{value};
    return *holder.target;
}

template <class T>
void ResetByName(T& work)
{
    work.resetByName = 0;
}

struct ShortView {
    uint16_t tag;
};

struct Loaded {
    uint32_t words;
};

struct Copied {
    int value;
};

struct Pair {
    int left;
    int right;
};

union Word {
    uint32_t whole;
    uint8_t bytes[4];
};

class Mover {
public:
    explicit Mover(int speed) : m_speed(speed) {}
    int Speed() const { return m_speed; }

private:
    int m_speed;
};

void NoteCareful(bool on);

class Player {
public:
    // The hit code stores its code here, and nothing reads it.
    void SetAttackCode(uint32_t code, const char* source) { m_attackCode = source != nullptr ? code : 0; }
    // Only a test calls the setter: its write never happens in the program.
    void SetCareful(bool on)
    {
        m_careful = on;
        NoteCareful(on);
    }
    bool IsCareful() const { return m_careful; }
    void Update(PlayerWork& work);

private:
    uint32_t m_attackCode = 0;
    bool m_careful = false;
};

struct Behavior {
    virtual ~Behavior() = default;
    virtual int Step() = 0;
};

struct WalkBehavior : Behavior {
    int Step() override;
    int steps = 0;
};

// Services whose game side keeps the base's bodies that do nothing: every
// call is made and nothing happens (StartFade, IsFading). A kind's own
// constant (FadeKind) and a body that does something (Apply) are behaviour.
struct FadeServices {
    virtual ~FadeServices() = default;
    virtual void StartFade(int frames) { (void)frames; }
    virtual bool IsFading() { return false; }
    virtual int FadeKind() { return 0; }
    virtual void Apply(int level) { (void)level; }
};

struct GameFadeServices : FadeServices {
    int FadeKind() override { return 2; }
    void Apply(int level) override { applied = level; }
    int applied = 0;
};

int RunFade(FadeServices& services);

using Notice = void (*)(int);
void Install(Notice notice);
int RunTrees(const uint8_t* table);
int RunHandOffs(const uint8_t* bytes, uint8_t* buffer);
int RunParts();
void ApplyAttack(Player& player);
void OnLanded(int height);
int Damage(const PlayerWork& work);
int Sum(const uint8_t* bytes);
void Take(int& value);
void Fill(int* out);
int& Returned(PlayerWork& work);

template <class T>
T Load(const uint8_t* bytes);

// Values at namespace scope: a query an installer sets (only a test calls
// it), a step that is stored and never read, a count one file writes and
// another reads, and a pointer its initialiser computes.
using RunningQuery = bool (*)();
void SetRunningQuery(RunningQuery query);
bool IsRunning();
void SetTimeStep(float step);
extern int g_sharedFrames;
extern int* g_arena;

// Functions the program calls that do nothing: an empty step, a query that
// answers one literal, and a step that only calls the empty one. A getter
// of a table is data, and a step that calls one that does something is
// behaviour.
inline void UpdateLayouts(float step)
{
    (void)step;
}
inline bool IsLoaded() { return true; }
inline void StepLayouts(float step) { UpdateLayouts(step); }
inline const int kLayoutRows[2] = {3, 4};
inline const int* LayoutRows() { return kLayoutRows; }
inline void StepTime(float step) { SetTimeStep(step); }

}  // namespace Game
"""

LOAD_H = """#pragma once
#include <cstdint>
#include <cstring>

namespace Game {

template <class T>
T Load(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace Game
"""

DAMAGE_CPP = """#include "act/player_work.h"

namespace Game {

int Damage(const PlayerWork& work)
{
    int act = 0;
    if ((work.hitFlags & 0x100u) != 0)
        act = 1;
    if (work.carefulFlag)
        act += 2;
    return act + work.assigned + work.compound + work.incremented + work.addressed +
           work.byReference + static_cast<int>(work.pushed.size()) + work.element[1] +
           work.inner.depth + work.boundReference + work.loopReference[0] +
           work.returnedReference + work.pointerToMember + (work.label.Text() != nullptr) +
           work.filled[0] + work.grid[1][0] + work.filledByFill[1] + work.resetByName + work.row.v[0] +
           PlayerWork::staticCount + g_sharedFrames + *g_arena;
}

}  // namespace Game
"""

WRITES_CPP = """#include <algorithm>
#include <cstring>
#include "act/player_work.h"
#include "act/load.h"

namespace Game {

int PlayerWork::staticCount;

Label& Label::operator=(const char* text)
{
    m_text = text;
    return *this;
}

void Take(int& value)
{
    value = 7;
}

void Fill(int* out)
{
    out[0] = 1;
}

int* ArenaOf()
{
    static int arena = 0;
    return &arena;
}

int& Returned(PlayerWork& work)
{
    return work.returnedReference;
}

void Player::Update(PlayerWork& work)
{
    work.assigned = 1;
    work.compound += 2;
    ++work.incremented;
    int* where = &work.addressed;
    *where = 4;
    Take(work.byReference);
    work.pushed.push_back(5);
    work.element[2] = 6;
    work.inner.depth = 7;
    int& bound = work.boundReference;
    bound = 8;
    for (int& each : work.loopReference)
        each = 9;
    Returned(work) = 10;
    int PlayerWork::*member = &PlayerWork::pointerToMember;
    work.*member = 11;
    work.label = "walk";
    Fill(work.filled);
    work.grid[1][0] = 3;
    std::fill(work.filledByFill, work.filledByFill + 2, 1);
    ResetByName(work);
    work.row.v[1] = 4;
    work.written = 12;
    PlayerWork::staticCount++;
    g_sharedFrames = 3;
}

int Sum(const uint8_t* bytes)
{
    const HitRecord hit{1, 2};
    const HitRecord far{.reach = 3};
    Targeted targeted;
    targeted = {.back = 4};
    FileHeader header;
    std::memcpy(&header, bytes, sizeof header);
    const auto* view = reinterpret_cast<const ViewRecord*>(bytes + 8);
    const auto* tag = (const ShortView*)(bytes + 16);
    const Loaded loaded = Load<Loaded>(bytes + 20);
    Copied copied[2];
    std::copy(bytes, bytes + sizeof copied, reinterpret_cast<uint8_t*>(copied));
    Word word;
    word.whole = 0x01020304u;
    Pair pair{};
    auto& [left, right] = pair;
    left = right;
    const Mover mover(5);
    int held = 2;
    const Service service;
    const Span span = SpanOf(3);
    const Node* node = Load<const Node*>(bytes + 24);
    Scratch<int> scratch;
    Hook<int> hook;
    hook = {5, nullptr};
    return hit.kind + hit.power + far.reach + targeted.back + static_cast<int>(header.magic + header.size) +
           static_cast<int>(view->count + view->offset + view->nested.tail + tag->tag + loaded.words) +
           copied[1].value + word.bytes[0] + pair.left + pair.right + mover.Speed() + Hold(&held) +
           *service.arena + span.first + span.count + node->parent + *scratch.Data() + hook.function + (hook.context == nullptr);
}

int WalkBehavior::Step()
{
    steps += 1;
    return steps;
}

int RunFade(FadeServices& services)
{
    services.StartFade(30);
    services.Apply(2);
    GameFadeServices* game = static_cast<GameFadeServices*>(&services);
    return services.IsFading() + services.FadeKind() + game->applied;
}

namespace {
Notice g_notice = nullptr;
RunningQuery g_runningQuery = nullptr;
}

static float s_timeStep = 0.0f;
int g_sharedFrames = 0;
int* g_arena = ArenaOf();

void SetRunningQuery(RunningQuery query)
{
    g_runningQuery = query;
}

bool IsRunning()
{
    return g_runningQuery != nullptr && g_runningQuery();
}

void SetTimeStep(float step)
{
    s_timeStep = step;
}

void Install(Notice notice)
{
    g_notice = notice;
    if (g_notice != nullptr)
        g_notice(0);
}

void OnLanded(int height)
{
    (void)height;
}

void ApplyAttack(Player& player)
{
    player.SetAttackCode(0x100u, "rush");
}

void NoteCareful(bool on)
{
    (void)on;
}

}  // namespace Game
"""

MAIN_CPP = """#include "act/player_work.h"

int main()
{
    Game::PlayerWork work;
    Game::Player player;
    player.Update(work);
    Game::WalkBehavior walk;
    Game::Behavior* behavior = &walk;
    Game::Install(&Game::OnLanded);
    Game::ApplyAttack(player);
    Game::GameFadeServices fade;
    Game::RunFade(fade);
    Game::StepTime(0.5f);
    Game::StepLayouts(0.5f);
    const uint8_t bytes[32] = {};
    uint8_t buffer[64] = {};
    return Game::Damage(work) + behavior->Step() + Game::Sum(bytes) + player.IsCareful() + Game::RunTrees(bytes) +
           Game::RunHandOffs(bytes, buffer) + Game::IsRunning() +
           Game::IsLoaded() + Game::LayoutRows()[1] + Game::RunParts();
}
"""

# Calls the program makes through template parameters and records it reads
# in place: a kind's static builders called as Nodes::Build...(x) (also in a
# requires clause and with template arguments), a function only such a
# builder calls, an override whose base is the template's parameter called
# through that base, and rows a table reader returns as a void pointer. A
# context handed in as a void pointer is no view of bytes: Context::value
# stays read and never written.
TREES_CPP = """#include "act/player_work.h"

namespace Game {

struct TreeNode {
    virtual ~TreeNode() = default;
    virtual bool Check(int& seen) { return seen > 0; }
};

template <class Base>
struct Ranged : Base {
    bool Check(int& seen) override { return seen > 2; }
};

template <class Nodes>
int BuildTree(int* root)
{
    int made = 0;
    if constexpr (requires { Nodes::BuildCom(root); })
        made += Nodes::BuildCom(root);
    return made + Nodes::template Spawn<int>(root);
}

namespace {

int AddTurn(int* root)
{
    return *root + 1;
}

struct KindNodes {
    static int BuildCom(int* root) { return AddTurn(root); }
    template <class T>
    static int Spawn(T* root) { return *root; }
};

struct TableRow {
    uint32_t first;
    uint32_t second;
};

struct Context {
    int value;
};

const void* ReadRow(const uint8_t* table, uint32_t row)
{
    return table + row * sizeof(TableRow);
}

int Notify(const void* context)
{
    return static_cast<const Context*>(context)->value;
}

}  // namespace

int RunTrees(const uint8_t* table)
{
    int root = 1;
    Ranged<TreeNode> ranged;
    TreeNode* node = &ranged;
    const void* row = ReadRow(table, 0);
    const auto* held = static_cast<const TableRow*>(row);
    const auto* direct = static_cast<const TableRow*>(ReadRow(table, 1));
    Context context{};
    return BuildTree<KindNodes>(&root) + node->Check(root) + static_cast<int>(held->first + direct->second) +
           Notify(&context);
}

}  // namespace Game
"""

# Pointers handed on are no writes: a record handed to a free, to a board
# that keeps it, a view of a pointer a board hands back, fresh room from a
# stack's push, and the records a copied record points to stay unwritten
# (listed). Bytes stored into a record are writes of its own fields: a
# memcpy, a reader whose body copies into the pointer it takes, a memcpy
# through an aggregate's pointer member an array was given to, and views onto
# bytes (a byte pointer, an int32 array, a row a reader returns as const
# void*, also from a conditional, a const void* parameter or member given
# bytes).
HAND_OFFS_CPP = """#include <cstring>
#include "act/player_work.h"

namespace Game {
namespace {

struct Freed {
    int life;
};

struct Carried {
    int owner;
};

struct Pushed {
    int depth;
};

struct Stored {
    int words;
    Freed* next;
};

struct Streamed {
    int size;
};

struct Mapped {
    int count;
};

struct Rowed {
    int first;
};

struct Tabled {
    int rows;
};

struct Celled {
    int cell;
};

struct Value {
    const void* pointer;
    int size;
};

struct Worded {
    int word;
};

struct Maybe {
    int maybe;
};

struct Cells {
    int cells[4];
};

struct Rows {
    int* rows;
    int capacity;
};

class Pool {
public:
    void Free(void* block) { m_last = block; }
    bool HoldsBlock() const { return m_last != nullptr; }
    void* m_last = nullptr;
};

class Board {
public:
    void Keep(void* pointer) { m_kept = pointer; }
    void* Find() const { return m_kept; }

private:
    void* m_kept = nullptr;
};

class Stack {
public:
    void* Push(unsigned bytes)
    {
        void* at = m_room + m_used;
        m_used += bytes;
        return at;
    }

private:
    uint8_t m_room[64] = {};
    unsigned m_used = 0;
};

class Reader {
public:
    explicit Reader(const uint8_t* bytes) : m_bytes(bytes) {}
    bool Read(void* out, unsigned bytes)
    {
        std::memcpy(out, m_bytes, bytes);
        return true;
    }
    bool ReadRaw(void* out, unsigned bytes) { return Read(out, bytes); }

private:
    const uint8_t* m_bytes;
};

const void* RowOf(const uint8_t* table, unsigned row)
{
    return table + row * sizeof(Rowed);
}

int TableRows(const void* table)
{
    return static_cast<const Tabled*>(table)->rows;
}

Value CellOf(const uint8_t* bytes)
{
    return Value{bytes + 4, 4};
}

int WordOf(const int32_t* words)
{
    return reinterpret_cast<const Worded*>(words)->word;
}

const void* MaybeRow(const uint8_t* table, bool has)
{
    const void* row = table + 4;
    return has ? row : nullptr;
}

}  // namespace

int RunHandOffs(const uint8_t* bytes, uint8_t* buffer)
{
    Pool pool;
    Freed* freed = new Freed{};
    int sum = freed->life;
    pool.Free(freed);
    sum += pool.HoldsBlock();
    Carried carried{};
    Board board;
    board.Keep(&carried);
    sum += static_cast<const Carried*>(board.Find())->owner;
    Stack stack;
    sum += static_cast<Pushed*>(stack.Push(sizeof(Pushed)))->depth;
    Stored stored;
    std::memcpy(&stored, bytes, sizeof stored);
    sum += stored.words + (stored.next != nullptr ? stored.next->life : 0);
    Streamed streamed;
    Reader reader(bytes);
    reader.ReadRaw(&streamed, sizeof streamed);
    sum += streamed.size;
    sum += reinterpret_cast<Mapped*>(buffer)->count;
    sum += static_cast<const Rowed*>(RowOf(bytes, 1))->first;
    sum += TableRows(bytes + 8);
    const Value cell = CellOf(bytes);
    sum += static_cast<const Celled*>(cell.pointer)->cell + cell.size;
    const int32_t words[2] = {1, 2};
    sum += WordOf(words);
    sum += static_cast<const Maybe*>(MaybeRow(bytes, true))->maybe;
    Cells cells;
    Rows rows{cells.cells, 4};
    std::memcpy(rows.rows, bytes, sizeof cells.cells);
    sum += cells.cells[1] + rows.capacity + (rows.rows != nullptr);
    return sum;
}

}  // namespace Game
"""

# Dependent names bound to the types the program instantiates a template
# with: a function template called with ShownPart and a class template
# named with Ticker reach those types' members, not the namesakes of types
# no specialisation uses (HiddenPart, Unticked); a generic lambda's
# parameter has no known type, so its call reaches every function of the
# name, and one reached only that way is listed in (e).
PARTS_CPP = """#include "act/player_work.h"

namespace Game {

struct ShownPart {
    void Update(int step);
    int shown = 0;
};

struct HiddenPart {
    void Update(int step);
    int hidden = 0;
};

struct Ticker {
    void Tick();
    int ticks = 0;
};

struct Unticked {
    void Tick();
    int ticks = 0;
};

struct Mixed {
    void Refresh();
    int count = 0;
};

// A member each product specialises: the call in the template's body runs
// the specialisation of the instantiation, and a binder named with its
// arguments in a table binds its dependent call to them.
template <class T>
struct Resource {
    int Parse() { return ParseProduct(); }
    int ParseProduct();
};

template <>
int Resource<Ticker>::ParseProduct()
{
    static int parsed = 0;
    return ++parsed;
}

struct Water {
    void SetRipple(int level);
    int ripple = 0;
};

template <class T>
void BindWater(void* shader)
{
    static_cast<T*>(shader)->SetRipple(1);
}

using WaterBinder = void (*)(void*);
constexpr WaterBinder kWaterBinders[1] = {&BindWater<Water>};

template <class T>
void UpdatePart(T* part, int step)
{
    part->Update(step);
}

// An overloaded member template of a known record called with the
// template's argument: the lookup found the shelf's two Pick, so the
// drawer's stays uncalled.
struct Shelf {
    template <class T>
    int Pick(int n)
    {
        return n * static_cast<int>(sizeof(T));
    }
    template <class T>
    int Pick(int n) const
    {
        return n - static_cast<int>(sizeof(T));
    }
};

struct Drawer {
    int Pick(int n);
};

int Drawer::Pick(int n)
{
    return n + 1;
}

template <class T>
int PickFrom(Shelf* shelf, int n)
{
    return shelf->template Pick<T>(n);
}

template <class T>
struct Clock {
    T* ticker;
    void Step() { ticker->Tick(); }
};

void ShownPart::Update(int step)
{
    shown = step;
}

void HiddenPart::Update(int step)
{
    hidden = step;
}

void Ticker::Tick()
{
    ++ticks;
}

void Unticked::Tick()
{
    ++ticks;
}

void Mixed::Refresh()
{
    ++count;
}

void Water::SetRipple(int level)
{
    ripple = level;
}

int RunParts()
{
    ShownPart part;
    UpdatePart(&part, 2);
    Ticker ticker;
    Clock<Ticker> clock{&ticker};
    clock.Step();
    auto refresh = [](auto& item) { item.Refresh(); };
    Mixed mixed;
    refresh(mixed);
    Resource<Ticker> resource;
    Water water;
    kWaterBinders[0](&water);
    Shelf shelf;
    return PickFrom<Ticker>(&shelf, 2) + part.shown + ticker.ticks + mixed.count + resource.Parse() + water.ripple;
}

}  // namespace Game
"""

TEST_CPP = """#include "act/player_work.h"

int RunPlayerTest()
{
    Game::Player player;
    player.SetCareful(true);
    Game::SetRunningQuery(nullptr);
    Game::PlayerWork work;
    work.carefulFlag = true;
    work.hitFlags = 0x100u;
    return Game::Damage(work);
}
"""

# The listing the tree must give, exactly: (kind, name) -> the note's start.
EXPECTED = {
    ("a", "Game::PlayerWork::hitFlags"): "read at prg/act/player_damage.cpp:8",
    ("a", "Game::PlayerWork::carefulFlag"): "read at prg/act/player_damage.cpp:10",
    ("a", "Game::Player::m_careful"): "read at prg/act/player_work.h:",
    ("b", "Game::Player::SetCareful(bool)"): "no program caller",
    ("b", "Game::NoteCareful(bool)"): "no program caller but uncalled functions",
    ("c", "Game::Player::m_attackCode"): "written at prg/act/player_work.h:",
    ("c", "Game::PlayerWork::written"): "written at prg/act/player_writes.cpp:",
    ("a", "Game::(anonymous)::Context::value"): "read at prg/act/tree_kinds.cpp:",
    ("a", "Game::(anonymous)::Freed::life"): "read at prg/act/hand_offs.cpp:",
    ("a", "Game::(anonymous)::Carried::owner"): "read at prg/act/hand_offs.cpp:",
    ("a", "Game::(anonymous)::Pushed::depth"): "read at prg/act/hand_offs.cpp:",
    ("a", "Game::(anonymous)::g_runningQuery"): "read at prg/act/player_writes.cpp:",
    ("b", "Game::SetRunningQuery(Game::RunningQuery)"): "no program caller",
    ("c", "Game::s_timeStep"): "written at prg/act/player_writes.cpp:",
    ("b", "Game::HiddenPart::Update(int)"): "no program caller",
    ("b", "Game::Unticked::Tick()"): "no program caller",
    ("b", "Game::Drawer::Pick(int)"): "no program caller",
    ("e", "Game::Mixed::Refresh()"): "reached only by a dependent name in a generic lambda in Game::RunParts()",
    ("d", "Game::UpdateLayouts(float)"): "called; its body does nothing",
    ("d", "Game::IsLoaded()"): "called; its body only returns true",
    ("d", "Game::StepLayouts(float)"): "called; its body only calls Game::UpdateLayouts(float), which does nothing",
    ("d", "Game::OnLanded(int)"): "called; its body does nothing",
    ("d", "Game::FadeServices::StartFade(int)"): "called; every body does nothing (1 of them)",
    ("d", "Game::FadeServices::IsFading()"): "called; every body does nothing (1 of them)",
}

CONTEXT_KEPT = "a Game::(anonymous)::Context::value  keep: the notice's context is planted unwritten"
HAND_OFF_KEPT = ["a Game::(anonymous)::Freed::life  keep: only freed",
                 "a Game::(anonymous)::Carried::owner  keep: only carried by the board",
                 "a Game::(anonymous)::Pushed::depth  keep: fresh room, never filled"]
QUERY_KEPT = ["a Game::(anonymous)::g_runningQuery  keep: only a test installs the query",
              "b Game::SetRunningQuery(Game::RunningQuery)  keep: a test seam",
              "b Game::HiddenPart::Update(int)  keep: no specialisation takes the hidden part",
              "b Game::Unticked::Tick()  keep: no clock holds it",
              "b Game::Drawer::Pick(int)  keep: the shelf's member template is the one picked",
              "e Game::Mixed::Refresh()  keep: the planted lambda refreshes it",
              "d Game::UpdateLayouts(float)  keep: the planted layouts have nothing to update",
              "d Game::IsLoaded()  keep: the planted data is always loaded",
              "d Game::StepLayouts(float)  keep: it steps the planted layouts",
              "d Game::OnLanded(int)  keep: the planted notice does nothing"]
FADE_KEPT = ["d Game::FadeServices::StartFade(int)  keep: the planted fade has nothing to start",
             "d Game::FadeServices::IsFading()  keep: the planted fade never runs"]


def plant(top):
    files = {
        "prg/act/player_work.h": WORK_H,
        "prg/act/load.h": LOAD_H,
        "prg/act/player_damage.cpp": DAMAGE_CPP,
        "prg/act/player_writes.cpp": WRITES_CPP,
        "prg/app/main.cpp": MAIN_CPP,
        "prg/act/tree_kinds.cpp": TREES_CPP,
        "prg/act/hand_offs.cpp": HAND_OFFS_CPP,
        "prg/act/parts.cpp": PARTS_CPP,
        "tests/act/player_test.cpp": TEST_CPP,
        # The test program's precompiled header, as CMake writes it; clang
        # must not take gcc's .gch beside it for its own.
        "build/tests/pch/cmake_pch.hxx": "#pragma GCC system_header\n#include <cstdint>\n",
        "build/tests/pch/cmake_pch.hxx.gch": "gpch013 not clang's",
        # The two program files build as one unity batch, as the game's do.
        "build/prg/CMakeFiles/game.dir/Unity/unity_0_cxx.cxx":
            "/* generated by CMake */\n\n#include \"%s/prg/act/player_damage.cpp\"\n\n"
            "#include \"%s/prg/act/player_writes.cpp\"\n\n" % (top, top),
    }
    for rel, text in files.items():
        path = os.path.join(top, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    build = os.path.join(top, "build")
    flags = "/usr/bin/c++ -I%s/prg -O1 -Wall -Werror -fsanitize=address -std=c++20" % top
    entries = [
        ("prg/CMakeFiles/game.dir/Unity/unity_0_cxx.cxx",
         os.path.join(build, "prg/CMakeFiles/game.dir/Unity/unity_0_cxx.cxx")),
        ("prg/CMakeFiles/app.dir/app/main.cpp.o", os.path.join(top, "prg/app/main.cpp")),
        ("prg/CMakeFiles/game.dir/act/tree_kinds.cpp.o", os.path.join(top, "prg/act/tree_kinds.cpp")),
        ("prg/CMakeFiles/game.dir/act/hand_offs.cpp.o", os.path.join(top, "prg/act/hand_offs.cpp")),
        ("prg/CMakeFiles/game.dir/act/parts.cpp.o", os.path.join(top, "prg/act/parts.cpp")),
        ("tests/CMakeFiles/game_tests.dir/act/player_test.cpp.o",
         os.path.join(top, "tests/act/player_test.cpp")),
    ]
    pch = " -Winvalid-pch -include %s/tests/pch/cmake_pch.hxx" % build
    database = [{"directory": build, "file": source,
                 "command": "%s%s -o %s -c %s" % (flags, pch if output.startswith("tests/") else "",
                                                  output, source)}
                for output, source in entries]
    with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(database, f)
    return build


def run_joins(top, build, *flags):
    """Runs the tool on the planted tree; returns (exit code, {(kind, name):
    note}, [check lines], whole output)."""
    done = subprocess.run([sys.executable, SCRIPT, "--root", top, "--build", build, "--jobs", "2", *flags],
                          capture_output=True, text=True, timeout=240)
    entries, checks = {}, []
    for line in done.stdout.splitlines():
        if line.startswith("joins:"):
            checks.append(line)
            continue
        parts = line.split("  ")
        if len(parts) == 4:
            entries[(parts[0], parts[1])] = parts[3]
    return done.returncode, entries, checks, done.stdout + done.stderr


class PlantedJoins(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.top = cls.temp.name
        cls.build = plant(cls.top)
        cls.code, cls.entries, cls.checks, cls.output = run_joins(cls.top, cls.build)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def write_kept(self, lines, header="prg/act/player_work.h"):
        path = os.path.join(self.top, "kept")
        with open(path, "w", encoding="utf-8") as f:
            f.write("# reviewed entries\n\n# %s\n" % header + "".join(line + "\n" for line in lines))
        return path

    def test_lists_exactly_the_planted_entries(self):
        # Every member written in one of the ways Player::Update and Sum write
        # them, every function reached through a virtual base or its address,
        # and constructors, operators and main stay out of the listing.
        self.assertEqual(self.code, 0, self.output)
        self.assertNotIn("parse errors", self.output)
        self.assertEqual(sorted(self.entries), sorted(EXPECTED), self.output)
        for key, note in EXPECTED.items():
            self.assertTrue(self.entries[key].startswith(note), "%s: %s" % (key, self.entries[key]))
        self.assertIn("joins: a 8 (read, never written), b 6 (no program caller), c 3 (written, never read), "
                      "d 6 (called, does nothing), e 1 (reached only by a dependent name)", self.output)

    def test_tests_are_no_writers_or_callers_but_are_named(self):
        code, entries, _, output = run_joins(self.top, self.build, "--with-tests")
        self.assertEqual(code, 0, output)
        self.assertEqual(sorted(entries), sorted(EXPECTED), output)
        self.assertIn("tests write it", entries[("a", "Game::PlayerWork::carefulFlag")])
        self.assertEqual(entries[("b", "Game::Player::SetCareful(bool)")],
                         "no program caller; tests call it")
        self.assertEqual(entries[("b", "Game::NoteCareful(bool)")],
                         "no program caller but uncalled functions")

    def test_kept_entries_pass(self):
        kept = self.write_kept([
            "a Game::PlayerWork::hitFlags  keep: its writer is planted apart",
            "a Game::PlayerWork::carefulFlag  keep: only a test writes it",
            "a Game::Player::m_careful  keep: only the seam writes it",
            "b Game::Player::SetCareful(bool)  keep: a test seam",
            "b Game::NoteCareful(bool)  keep: the seam's",
            CONTEXT_KEPT,
        ] + QUERY_KEPT + HAND_OFF_KEPT + FADE_KEPT)
        code, _, checks, output = run_joins(self.top, self.build, "--check", "--kept", kept)
        self.assertEqual(code, 0, output)
        self.assertIn("joins: every listed entry is kept, and every kept entry is listed", checks)

    def test_an_entry_not_kept_fails_and_is_named(self):
        kept = self.write_kept([
            "a Game::PlayerWork::carefulFlag  keep: only a test writes it",
            "a Game::Player::m_careful  keep: only the seam writes it",
            "b Game::Player::SetCareful(bool)  keep: a test seam",
            "b Game::NoteCareful(bool)  keep: the seam's",
            CONTEXT_KEPT,
        ] + QUERY_KEPT + HAND_OFF_KEPT + FADE_KEPT)
        code, _, checks, output = run_joins(self.top, self.build, "--check", "--kept", kept)
        self.assertEqual(code, 1, output)
        failures = [line for line in checks if line.startswith(("joins: not kept", "joins: stale"))]
        self.assertEqual(len(failures), 1, output)
        self.assertTrue(failures[0].startswith("joins: not kept: a  Game::PlayerWork::hitFlags  "
                                               "prg/act/player_work.h:"), output)

    def test_a_service_that_does_nothing_not_kept_fails_and_is_named(self):
        kept = self.write_kept([
            "a Game::PlayerWork::hitFlags  keep: its writer is planted apart",
            "a Game::PlayerWork::carefulFlag  keep: only a test writes it",
            "a Game::Player::m_careful  keep: only the seam writes it",
            "b Game::Player::SetCareful(bool)  keep: a test seam",
            "b Game::NoteCareful(bool)  keep: the seam's",
            CONTEXT_KEPT,
        ] + QUERY_KEPT + HAND_OFF_KEPT + FADE_KEPT[1:])
        code, _, checks, output = run_joins(self.top, self.build, "--check", "--kept", kept)
        self.assertEqual(code, 1, output)
        failures = [line for line in checks if line.startswith(("joins: not kept", "joins: stale"))]
        self.assertEqual(len(failures), 1, output)
        self.assertTrue(failures[0].startswith("joins: not kept: d  Game::FadeServices::StartFade(int)  "
                                               "prg/act/player_work.h:"), output)

    def test_a_stale_entry_fails_and_is_named(self):
        kept = self.write_kept([
            "a Game::PlayerWork::hitFlags  keep: its writer is planted apart",
            "a Game::PlayerWork::carefulFlag  keep: only a test writes it",
            "a Game::Player::m_careful  keep: only the seam writes it",
            "b Game::Player::SetCareful(bool)  keep: a test seam",
            "b Game::NoteCareful(bool)  keep: the seam's",
            "a Game::PlayerWork::assigned  keep: once unwritten",
            CONTEXT_KEPT,
        ] + QUERY_KEPT + HAND_OFF_KEPT + FADE_KEPT)
        code, _, checks, output = run_joins(self.top, self.build, "--check", "--kept", kept)
        self.assertEqual(code, 1, output)
        failures = [line for line in checks if line.startswith(("joins: not kept", "joins: stale"))]
        self.assertEqual(failures, ["joins: stale: kept:9: a Game::PlayerWork::assigned is no longer listed"],
                         output)

    def test_a_group_header_that_names_no_file_fails_and_is_named(self):
        kept = self.write_kept([
            "a Game::PlayerWork::hitFlags  keep: its writer is planted apart",
            "a Game::PlayerWork::carefulFlag  keep: only a test writes it",
            "a Game::Player::m_careful  keep: only the seam writes it",
            "b Game::Player::SetCareful(bool)  keep: a test seam",
            "b Game::NoteCareful(bool)  keep: the seam's",
            CONTEXT_KEPT,
        ] + QUERY_KEPT + HAND_OFF_KEPT + FADE_KEPT, header="prg/act/moved_away.h")
        code, _, checks, output = run_joins(self.top, self.build, "--check", "--kept", kept)
        self.assertEqual(code, 1, output)
        failures = [line for line in checks if line.startswith(("joins: not kept", "joins: stale"))]
        self.assertEqual(failures, ["joins: stale: kept:3: the group header names no file of the tree: "
                                    "prg/act/moved_away.h"], output)

    def test_a_kept_line_without_a_reason_is_refused(self):
        kept = self.write_kept(["a Game::PlayerWork::hitFlags"])
        code, _, _, output = run_joins(self.top, self.build, "--check", "--kept", kept)
        self.assertNotEqual(code, 0, output)
        self.assertIn("kept:4: a kept entry is", output)


# One header's template whose body reads differently in the two units that
# hold it (here a macro one unit defines before the include; in the game,
# the names a unity batch's earlier files declare): only the smaller unit's
# body writes the counter. Walked in every unit, the write is found whatever
# unit a worker meets first and however the units are split among workers.
COUNTER_H = """#pragma once

namespace Game {

struct Counter {
    int count;
    int Read() const { return count; }
};

Counter& TheCounter();

template <class T>
void Touch(T& value)
{
    value = T{};
#ifdef PLANT_WRITES_COUNTER
    TheCounter().count = 1;
#endif
}

}  // namespace Game
"""

# The bigger unit (parsed first) holds the body that writes nothing.
COUNTER_A_CPP = """#include "act/counter.h"
#include "act/counter_uses.h"
%s
namespace Game {

Counter& TheCounter()
{
    static Counter counter;
    return counter;
}

int UseA()
{
    int value = 1;
    Touch(value);
    return TheCounter().Read() + value;
}

}  // namespace Game
""" % "".join("// padding that makes this unit the bigger one\n" for _ in range(40))

COUNTER_B_CPP = """#define PLANT_WRITES_COUNTER
#include "act/counter.h"
#include "act/counter_uses.h"

namespace Game {

int UseB()
{
    int value = 2;
    Touch(value);
    return value;
}

}  // namespace Game
"""

COUNTER_USES_H = """#pragma once

namespace Game {
int UseA();
int UseB();
}  // namespace Game
"""

COUNTER_MAIN_CPP = """#include "act/counter_uses.h"

int main()
{
    return Game::UseA() + Game::UseB();
}
"""


def plant_counter(top):
    files = {
        "prg/act/counter.h": COUNTER_H,
        "prg/act/counter_a.cpp": COUNTER_A_CPP,
        "prg/act/counter_b.cpp": COUNTER_B_CPP,
        "prg/act/counter_uses.h": COUNTER_USES_H,
        "prg/app/main.cpp": COUNTER_MAIN_CPP,
    }
    for rel, text in files.items():
        path = os.path.join(top, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    build = os.path.join(top, "build")
    os.makedirs(build, exist_ok=True)
    flags = "/usr/bin/c++ -I%s/prg -O1 -Wall -std=c++20" % top
    database = [{"directory": build, "file": os.path.join(top, rel),
                 "command": "%s -o %s.o -c %s" % (flags, rel, os.path.join(top, rel))}
                for rel in files if rel.endswith(".cpp")]
    with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(database, f)
    return build


def listing_with_jobs(top, build, jobs):
    done = subprocess.run([sys.executable, SCRIPT, "--root", top, "--build", build, "--jobs", str(jobs)],
                          capture_output=True, text=True, timeout=240)
    lines = sorted(line for line in done.stdout.splitlines() if not line.startswith("joins:"))
    return done.returncode, lines, done.stdout + done.stderr


class WorkerCounts(unittest.TestCase):
    def test_one_worker_and_three_give_the_same_lists(self):
        with tempfile.TemporaryDirectory() as top:
            build = plant_counter(top)
            code, alone, output = listing_with_jobs(top, build, 1)
            self.assertEqual(code, 0, output)
            self.assertNotIn("parse errors", output)
            # One worker meets the bigger unit first: the write in the other
            # unit's body of the same template must still count.
            self.assertFalse([line for line in alone if "Game::Counter::count" in line], output)
            code, split, output = listing_with_jobs(top, build, 3)
            self.assertEqual(code, 0, output)
            self.assertEqual(split, alone, output)


if __name__ == "__main__":
    unittest.main()
