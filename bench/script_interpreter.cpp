// The script interpreter against Lua 5.4 on the same programs, run side by side in this process:
// a loop-heavy program (calls and arithmetic, recursion, small lists), a mission-like loop over
// unit records, nested and recursive calls, and string building. Each benchmark round runs the
// program once in each language; the counter "ratio" is the script's time over Lua's, and the
// run fails when the two checksums differ. BM_ScriptLoopRound gives instructions per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <lua.hpp>

#include "zuve/interpreter.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"

namespace {

// Runs the same computation in the script language and in Lua and compares speed and result. Each
// pair of sources is loaded once; after that every round starts the script's 'starting' block on a
// fresh thread, calls Lua's run, and times the two separately. The script hands its result over in
// a module variable, Lua as a return value. The pairs have to stay in step: a change to one source
// needs the same change in the other, or the checksums part.
struct Program {
    const char* zuve;  // sets the module variable checksum in its 'starting' block
    const char* lua;   // defines the global function run, returning the checksum
};

// The first loop folds each number into s: mix(0, 1) is 1, mix(1, 2) is 33 and mix(33, 3) is 1026.
// fib(20) adds 6765 at the end. In the list part i is the first element of its own list, so the
// membership test succeeds at once; for i = 1 the list 1, 2, 3, 4 adds 10, then 2, then 1. Lua has
// no membership operator, which is why its source carries the helper member.
const Program loop_program = {R"(
var checksum;

function mix(a, b);
begin
  result := (a * 31 + b) mod 1000003;
end;

function fib(n);
begin
  if n < 2 then result := n else result := fib(n - 1) + fib(n - 2);
end;

starting
var i, s, l, e, total;
begin
  s := 0;
  for i := 1 to 200000 do
    s := mix(s, i);
  total := fib(20);
  for i := 1 to 2000 do
  begin
    l := [i, i + 1, i + 2, i + 3];
    for e in l do s := (s + e) mod 1000003;
    s := s + l[2];
    if i in l then s := s + 1;
  end;
  checksum := s + total;
end;
)",
                              R"(
local function mix(a, b)
  return (a * 31 + b) % 1000003
end

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local function member(x, l)
  for _, e in ipairs(l) do
    if e == x then return true end
  end
  return false
end

function run()
  local s = 0
  for i = 1, 200000 do
    s = mix(s, i)
  end
  local total = fib(20)
  for i = 1, 2000 do
    local l = {i, i + 1, i + 2, i + 3}
    for _, e in ipairs(l) do s = (s + e) % 1000003 end
    s = s + l[2]
    if member(i, l) then s = s + 1 end
  end
  return s + total
end
)"};

// Unit records [number, side, x, y, health]: filtered by side, the nearest to a point found
// through function calls, health lowered into a new list.
const Program mission_program = {R"(
var checksum;

function dist(u, x, y);
var dx, dy;
begin
  dx := u[3] - x; dy := u[4] - y;
  if dx < 0 then dx := -dx;
  if dy < 0 then dy := -dy;
  result := dx + dy;
end;

function of_side(units, side);
var u;
begin
  result := [];
  for u in units do if u[2] = side then result := result ^ [u];
end;

function nearest(units, x, y);
var u, d, bd;
begin
  result := 0; bd := 1000000;
  for u in units do
  begin
    d := dist(u, x, y);
    if d < bd then begin bd := d; result := u[1]; end;
  end;
end;

function damage(units, amount);
var u;
begin
  result := [];
  for u in units do result := result ^ [[u[1], u[2], u[3], u[4], u[5] - amount]];
end;

starting
var units, i, k, mine, s, near, hurt, u;
begin
  units := [];
  for i := 1 to 300 do units := units ^ [[i, i mod 4, (i * 37) mod 101, (i * 53) mod 97, 1000]];
  s := 0;
  for k := 1 to 20 do
  begin
    mine := of_side(units, k mod 4);
    near := nearest(mine, k * 5, k * 3);
    hurt := damage(mine, k);
    for u in hurt do s := (s + u[5] + near) mod 1000003;
  end;
  checksum := s;
end;
)",
                                 R"(
local function dist(u, x, y)
  local dx, dy = u[3] - x, u[4] - y
  if dx < 0 then dx = -dx end
  if dy < 0 then dy = -dy end
  return dx + dy
end

local function of_side(units, side)
  local r = {}
  for _, u in ipairs(units) do if u[2] == side then r[#r + 1] = u end end
  return r
end

local function nearest(units, x, y)
  local best, bd = 0, 1000000
  for _, u in ipairs(units) do
    local d = dist(u, x, y)
    if d < bd then bd = d; best = u[1] end
  end
  return best
end

local function damage(units, amount)
  local out = {}
  for _, u in ipairs(units) do out[#out + 1] = {u[1], u[2], u[3], u[4], u[5] - amount} end
  return out
end

function run()
  local units = {}
  for i = 1, 300 do units[#units + 1] = {i, i % 4, (i * 37) % 101, (i * 53) % 97, 1000} end
  local s = 0
  for k = 1, 20 do
    local mine = of_side(units, k % 4)
    local near = nearest(mine, k * 5, k * 3)
    local hurt = damage(mine, k)
    for _, u in ipairs(hurt) do s = (s + u[5] + near) % 1000003 end
  end
  return s
end
)"};

// Functions nested two levels: recursion, and a call to the parent's sibling that changes a
// variable of the outermost function.
const Program nested_program = {R"(
var checksum;

function work(n);
var acc;
  function bump(k); begin acc := (acc + k) mod 1000003; end;
  function walk(d);
    function leaf(v); begin bump(v * 3 + d); result := v + 1; end;
  begin
    if d > 0 then begin walk(d - 1); result := leaf(d) + walk(d - 1); end
    else result := leaf(1);
  end;
begin
  acc := 0;
  result := walk(n) + acc;
end;

starting
var i, s;
begin
  s := 0;
  for i := 1 to 200 do s := (s + work(8)) mod 1000003;
  checksum := s;
end;
)",
                                R"(
local function work(n)
  local acc = 0
  local function bump(k) acc = (acc + k) % 1000003 end
  local walk
  walk = function(d)
    local function leaf(v) bump(v * 3 + d) return v + 1 end
    if d > 0 then
      walk(d - 1)
      return leaf(d) + walk(d - 1)
    end
    return leaf(1)
  end
  return walk(n) + acc
end

function run()
  local s = 0
  for _ = 1, 200 do s = (s + work(8)) % 1000003 end
  return s
end
)"};

// Numbers joined into long texts, which are then searched for and compared.
const Program string_program = {R"(
var checksum;

starting
var i, k, t, texts, s, probe;
begin
  s := 0;
  for k := 1 to 20 do
  begin
    texts := [];
    t := '';
    for i := 1 to 200 do
    begin
      t := t & i & ',';
      if i mod 20 = 0 then texts := texts ^ [t];
    end;
    probe := texts[k mod 10 + 1];
    if probe in texts then s := s + 1;
    for t in texts do if t < probe then s := s + 1;
    s := (s + texts[10]) mod 1000003;
  end;
  checksum := s;
end;
)",
                                R"(
function run()
  local s = 0
  for k = 1, 20 do
    local texts = {}
    local t = ''
    for i = 1, 200 do
      t = t .. i .. ','
      if i % 20 == 0 then texts[#texts + 1] = t end
    end
    local probe = texts[k % 10 + 1]
    for _, x in ipairs(texts) do if x == probe then s = s + 1 break end end
    for _, x in ipairs(texts) do if x < probe then s = s + 1 end end
    s = (s + #texts[10]) % 1000003
  end
  return s
end
)"};

using Clock = std::chrono::steady_clock;

// One round of the script program; returns its checksum.
int32_t run_script_round(vnta::ScriptRunner& runner, int64_t& instructions) {
    vnta::tzuvethread* t = vnta::new_zuve_thread();
    // The block comes from a global, not from the runner passed in, so the program to be measured
    // must have been loaded before this call.
    vnta::start_zuve_thread(*t, *vnta::zuve_starting_block);
    // The huge limit lets the thread run to its end in one call; the returned count is added to
    // the caller's running total.
    instructions += vnta::run_thread(*t, INT64_MAX);
    // Frees the thread just run, so that threads do not pile up over the rounds; t must not be
    // used after this. The checksum can still be read because it belongs to the module and not to
    // the thread.
    vnta::free_finished_threads();
    return runner.integer("checksum");
}

class LuaProgram {
public:
    explicit LuaProgram(const char* source) : state_(luaL_newstate()) {
        luaL_openlibs(state_);
        // Running the chunk only defines the functions, so parsing and compiling stay out of the
        // timed rounds. On failure Lua leaves the message on top of the stack.
        if (luaL_dostring(state_, source) != LUA_OK) throw std::runtime_error(lua_tostring(state_, -1));
    }
    ~LuaProgram() { lua_close(state_); }
    // The object owns its Lua state; a copy would close the same state a second time.
    LuaProgram(const LuaProgram&) = delete;
    LuaProgram& operator=(const LuaProgram&) = delete;
    int64_t run() {
        lua_getglobal(state_, "run");
        if (lua_pcall(state_, 0, 1, 0) != LUA_OK) throw std::runtime_error(lua_tostring(state_, -1));
        const int64_t checksum = lua_tointeger(state_, -1);
        // Takes the result off again, so the Lua stack is as high after a round as before it,
        // however many rounds follow.
        lua_pop(state_, 1);
        return checksum;
    }

private:
    lua_State* state_;
};

void BM_AgainstLua(benchmark::State& state, const Program& program) {
    vnta::ScriptRunner runner;
    runner.load(program.zuve);
    LuaProgram lua(program.lua);
    double script_seconds = 0, lua_seconds = 0;
    int64_t instructions = 0;
    // Both languages run within one round, so a slow spell of the machine tends to touch both. The
    // time the library itself reports covers the two together; the counters below hold them apart.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int32_t script_sum = run_script_round(runner, instructions);
        const auto t1 = Clock::now();
        const int64_t lua_sum = lua.run();
        const auto t2 = Clock::now();
        script_seconds += std::chrono::duration<double>(t1 - t0).count();
        lua_seconds += std::chrono::duration<double>(t2 - t1).count();
        if (script_sum != lua_sum) {
            state.SkipWithError(("checksums differ: " + std::to_string(script_sum) + " against " +
                                 std::to_string(lua_sum)).c_str());
            // SkipWithError marks the run as failed but does not leave the loop body, so the break
            // is needed.
            break;
        }
    }
    // At least 1, so that the divisions below stay defined.
    const auto rounds = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    // A ratio of sums, not a mean of ratios: script times of 6 and 4 ms against Lua times of 2 and
    // 3 ms give 10 / 5 = 2, where the mean of 3 and 1.33 would be 2.17.
    state.counters["ratio"] = lua_seconds > 0 ? script_seconds / lua_seconds : 0;
    state.counters["script_ms"] = script_seconds * 1000 / rounds;
    state.counters["lua_ms"] = lua_seconds * 1000 / rounds;
    state.counters["instructions/round"] = static_cast<double>(instructions) / rounds;
}
BENCHMARK_CAPTURE(BM_AgainstLua, loop, loop_program)->Unit(benchmark::kMillisecond);
// The 300 records split into four sides of 75, and k mod 4 picks one. The strict comparison in
// nearest keeps the first of several equally near units, so both languages must walk the records
// in the same order to agree.
BENCHMARK_CAPTURE(BM_AgainstLua, mission, mission_program)->Unit(benchmark::kMillisecond);
// walk(8) makes 511 calls of walk, each calling leaf and bump once. The sum in work must read acc
// after walk has returned: work(1) is 4 + 10 = 14, but would be 4 with acc read first. Each leaf
// sees the d of the walk call that encloses it, not the deepest one.
BENCHMARK_CAPTURE(BM_AgainstLua, nested_calls, nested_program)->Unit(benchmark::kMillisecond);
// Each round keeps ten texts, each the beginning of the next, so the texts below the probe are
// those before it. The last is 692 characters long, and the script adds a text as its length,
// matching the # in Lua. For k = 1 the probe is the second text, so s grows by 1 + 1 + 692 = 694.
BENCHMARK_CAPTURE(BM_AgainstLua, strings, string_program)->Unit(benchmark::kMillisecond);

void BM_ScriptLoopRound(benchmark::State& state) {
    vnta::ScriptRunner runner;
    runner.load(loop_program.zuve);
    int64_t instructions = 0;
    int32_t checksum = 0;
    // With no Lua in the loop, the reported time and the instruction rate belong to the script
    // alone.
    for (auto _ : state) checksum = run_script_round(runner, instructions);
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    state.counters["checksum"] = checksum;
    state.counters["instructions/round"] =
        static_cast<double>(instructions) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_ScriptLoopRound)->Unit(benchmark::kMillisecond);

}  // namespace
