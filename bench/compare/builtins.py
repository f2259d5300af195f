import math

n = 300000
s = 0.0
i = 1
while i <= n:
    s = s + math.sqrt(i) + abs(i % 7 - 3) + math.trunc(i / 3)
    i = i + 1
print("s = %.4f" % s)
