// Types of service.mjs for the typed client test.
export interface RunningService {
  url: string;
  port: number;
  pid: number;
  stderr(): string;
  kill(): Promise<void>;
  stop(): Promise<void>;
}
export function startService(options?: { args?: string[]; port?: number }): Promise<RunningService>;
export function post(url: string, record: unknown): Promise<{ status: number; headers: Headers; body: string }>;
export function recordedFetch(input: Request | string | URL, init?: RequestInit): Promise<Response>;
