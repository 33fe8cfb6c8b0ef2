-- Reads a 1,000,000-line file with io.lines and prints the lines and characters read.
local lines, chars = 0, 0
for l in io.lines(arg[1]) do
  if l:sub(-1) == "\r" then l = l:sub(1, -2) end -- the lines end in CR LF, as WriteLine writes them
  chars = chars + #l
  lines = lines + 1
end
print(lines .. " " .. chars)
