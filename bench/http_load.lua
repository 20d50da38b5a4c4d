-- wrk script: POST /info-imposition with a valid JSON body.
wrk.method = "POST"
wrk.path = "/info-imposition"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"nup":4,"variantId":""}'
