local n = 300000
local s = 0.0
local i = 1
while i <= n do
  s = s + math.sqrt(i) + math.abs(i % 7 - 3) + math.floor(i / 3)
  i = i + 1
end
print(string.format("s = %.4f", s))
