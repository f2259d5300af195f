local n = 120
local a, b, c = {}, {}, {}
for r = 1, n do a[r], b[r], c[r] = {}, {}, {} end
local i = 1
while i <= n do
  local j = 1
  while j <= n do
    a[i][j] = (i * j) % 7
    b[i][j] = (i + j) % 5
    j = j + 1
  end
  i = i + 1
end
local s = 0
i = 1
while i <= n do
  local j = 1
  while j <= n do
    local t = 0
    local k = 1
    while k <= n do
      t = t + a[i][k] * b[k][j]
      k = k + 1
    end
    c[i][j] = t
    s = s + t
    j = j + 1
  end
  i = i + 1
end
print("s = " .. s)
print("c[n,n] = " .. c[n][n])
