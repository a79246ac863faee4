// Builds the fastify app: safety checks, JSON conventions, the web UI and every route module.
import Fastify, { type FastifyInstance, type FastifyReply } from "fastify";
import { ApiError } from "../errors";
import { errorBody, errorHandler } from "./errorReply";
import { oversizeGuard } from "./oversizeGuard";
import { requestGuard } from "./requestGuard";
import { routeList } from "./routeList";
import type { Services } from "../services/services";
import { findWebDir, registerWebAssets } from "./webAssets";

/** Default body limit; a route that takes larger bodies (pasted images) sets its own `bodyLimit`. */
export const BODY_LIMIT = 1024 * 1024;

/** Builds the app over services whose vault index is already loaded (route modules rely on it). */
export async function createApp(services: Services, webDir: string | null = findWebDir()): Promise<FastifyInstance> {
  const app = Fastify({
    logger: false,
    bodyLimit: BODY_LIMIT,
    routerOptions: { maxParamLength: 500 },
    // Schemas check shapes only; a value of the wrong type is refused, never converted.
    ajv: { customOptions: { coerceTypes: false, allowUnionTypes: true } },
    // Malformed URLs and the like, refused before routing, answer in the same JSON form.
    frameworkErrors: (err, _req, reply) => {
      const { status, body } = errorBody(err);
      void (reply as FastifyReply).code(status).send(body);
    },
  });
  app.addHook("onRequest", requestGuard(services.listening));
  app.addHook("onRequest", oversizeGuard);
  app.setErrorHandler(errorHandler(services.log));
  app.setNotFoundHandler((req, reply) => {
    void reply.code(404).send({ error: "unknown call", hint: `There is no ${req.method} ${req.url.split("?")[0]}.` });
  });
  // Our client always sends Content-Type: application/json, also on calls without a body.
  app.removeContentTypeParser("application/json");
  app.addContentTypeParser("application/json", { parseAs: "string" }, (_req, body, done) => {
    const text = String(body);
    if (text.trim() === "") return done(null, {});
    try {
      const value = JSON.parse(text) as unknown;
      if (!value || typeof value !== "object" || Array.isArray(value)) {
        return done(new ApiError(400, "invalid body", "The request body must be a JSON object."), undefined);
      }
      done(null, value);
    } catch {
      done(new ApiError(400, "invalid JSON", "The request body is not valid JSON."), undefined);
    }
  });
  registerWebAssets(app, webDir);
  for (const register of routeList) await register(app, services);
  return app;
}
