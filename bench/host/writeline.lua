-- Writes 1,000,000 lines with file:write and prints the file's size.
local path = arg[1]
local f = assert(io.open(path, "wb"))
for i = 1, 1000000 do
  f:write("line number " .. i .. " of the benchmark", "\r\n")
end
f:close()
f = assert(io.open(path, "rb"))
print(f:seek("end"))
f:close()
