-- wrk script: POST /impose with the body in the environment's IMPOSE_BODY.
wrk.method = "POST"
wrk.path = "/impose"
wrk.headers["Content-Type"] = "application/json"
wrk.body = os.getenv("IMPOSE_BODY")
