local n = 2000000
local p = {}
for k = 1, n do p[k] = 0 end
local i = 2
while i * i <= n do
  if p[i] == 0 then
    local j = i * i
    while j <= n do
      p[j] = 1
      j = j + i
    end
  end
  i = i + 1
end
local c = 0
i = 2
while i <= n do
  if p[i] == 0 then c = c + 1 end
  i = i + 1
end
print("c = " .. c)
