local n = 3000000
local s = 0
local i = 1
while i <= n do
  s = s + i
  i = i + 1
end
print("s = " .. string.format("%d", s))
