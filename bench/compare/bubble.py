n = 3000
a = [0] * (n + 2)
x = 12345
i = 1
while i <= n:
    x = (x * 75 + 74) % 65537
    a[i] = x
    i = i + 1
i = 1
while i < n:
    j = 1
    while j <= n - i:
        if a[j] > a[j + 1]:
            t = a[j]
            a[j] = a[j + 1]
            a[j + 1] = t
        j = j + 1
    i = i + 1
c = 0
i = 1
while i <= n:
    c = c + i * a[i]
    i = i + 1
print("a[1] =", a[1])
print("a[n] =", a[n])
print("c =", c)
