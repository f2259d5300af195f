local n = 3000
local a = {}
local x = 12345
local i = 1
while i <= n do
  x = (x * 75 + 74) % 65537
  a[i] = x
  i = i + 1
end
i = 1
while i < n do
  local j = 1
  while j <= n - i do
    if a[j] > a[j + 1] then
      local t = a[j]
      a[j] = a[j + 1]
      a[j + 1] = t
    end
    j = j + 1
  end
  i = i + 1
end
local c = 0
i = 1
while i <= n do
  c = c + i * a[i]
  i = i + 1
end
print("a[1] = " .. a[1])
print("a[n] = " .. a[n])
print("c = " .. string.format("%d", c))
