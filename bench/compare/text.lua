local n = 40000
local s = ''
local i = 1
while i <= n do
  s = s .. 'ab'
  i = i + 1
end
print("Length(s) = " .. #s)
