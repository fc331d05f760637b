-- The loop-heavy script of bench/script_interpreter.cpp written for Lua 5.4, for a side-by-side
-- comparison of run times: calls and arithmetic, recursion, small lists.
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

local function run()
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

local rounds = tonumber(arg and arg[1]) or 20
local start = os.clock()
local checksum
for _ = 1, rounds do checksum = run() end
local seconds = os.clock() - start
print(string.format("checksum %d, %d rounds in %.3f s, %.3f ms per round", checksum, rounds, seconds,
                    seconds * 1000 / rounds))
