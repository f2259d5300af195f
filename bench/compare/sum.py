n = 3000000
s = 0
i = 1
while i <= n:
    s = s + i
    i = i + 1
print("s =", s)
