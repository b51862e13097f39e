-- wrk script: POSTs pre-signed login forms, each once. Thread k of n takes lines k, k+n, ...
-- of the forms file. Arguments: FORMS_FILE THREAD_COUNT
local counter = 0

function setup(thread)
  thread:set("tid", counter)
  counter = counter + 1
end

function init(args)
  bodies = {}
  local n = tonumber(args[2])
  local i = 0
  for line in io.lines(args[1]) do
    if i % n == tid then bodies[#bodies + 1] = line end
    i = i + 1
  end
  index = 0
end

function request()
  index = index + 1
  if index > #bodies then index = 1 end -- exhausted: replays, which show as non-2xx replies
  return wrk.format("POST", "/account/login",
                    { ["Content-Type"] = "application/x-www-form-urlencoded" }, bodies[index])
end
