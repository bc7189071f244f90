/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_TAVLORA_API_BASE_URL?: string;
}
