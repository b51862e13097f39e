-- wrk script: the ranking read of the global daily table.
wrk.method = "POST"
wrk.path = "/ranking/list"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.body = "ref=get&uniqueId=global&rankType=daily&gameId=1"
