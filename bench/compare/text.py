n = 40000
s = ''
i = 1
while i <= n:
    s = s + 'ab'
    i = i + 1
print("Length(s) =", len(s))
